#pragma once

#include "platform/PulsePlaybackStream.h"
#include "ui/calls/RingTone.h"

#include <QByteArray>
#include <QObject>

// Plays the program's own ring on the default output, looping until stopped. The sound of the
// ring tone named is synthesised into memory, so a full or read-only disk never silences a call.
// Each ring opens its stream afresh on the output that is the default then; the window never
// waits for the sound server, and a ring the server cannot play stays silent with one log line.
class RingTonePlayer : public QObject, public RingTone {
    Q_OBJECT
public:
    explicit RingTonePlayer(QObject *parent = nullptr);
    ~RingTonePlayer() override;

    void playLooping(const QString &name) override;
    void stop() override;
    bool isPlaying() const override { return playing_; }

    // The ring's stream, for how long it may take to open and what it reports.
    PulsePlaybackStream &stream() { return stream_; }

private:
    PulsePlaybackStream stream_;
    QString preparedName_;
    QByteArray samples_;
    bool playing_ = false;
};

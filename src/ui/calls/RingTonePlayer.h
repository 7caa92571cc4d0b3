#pragma once

#include "ui/calls/RingTone.h"

#include <QObject>

class LoopingAudioBuffer;
class QAudioSink;

// Plays the program's own ring on the default output, looping until stopped. The sound of the
// ring tone named is synthesised into memory, so a full or read-only disk never silences a call.
class RingTonePlayer : public QObject, public RingTone {
    Q_OBJECT
public:
    explicit RingTonePlayer(QObject *parent = nullptr);
    ~RingTonePlayer() override;

    void playLooping(const QString &name) override;
    void stop() override;
    bool isPlaying() const override { return playing_; }

private:
    bool prepareSound(const QString &name);

    LoopingAudioBuffer *samples_ = nullptr;
    QAudioSink *sink_ = nullptr;
    QString preparedName_;
    bool playing_ = false;
};

#pragma once

#include "ui/calls/RingTone.h"

#include <QObject>

class QSoundEffect;

// Plays the program's own ring on the default output, looping until stopped. The sound of the
// ring tone named is synthesised and written into the data folder when that name is first played.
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

    QSoundEffect *effect_ = nullptr;
    QString preparedName_;
    bool playing_ = false;
};

#pragma once

#include "engine/audio/ToneQueueDevice.h"

#include <QAudioFormat>
#include <QObject>

#include <atomic>
#include <memory>

class QAudioSink;

// Plays the local key tones on the default output through Qt Multimedia. One shared player
// exists at a time; its audio set-up runs queued on its thread after creation, and keys
// pressed before the output is ready (or after it failed) are silent.
class DTMFPlayer : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<DTMFPlayer> sharedPlayer();
    static void dropInstance();
    static void initAudio();

    DTMFPlayer();
    ~DTMFPlayer() override;

    void initAudioMain();
    void play(const QString &key);

    bool canPlay() const { return canPlay_.load(); }
    bool hasFinishedSetUp() const { return setUpFinished_.load(); }

private:
    void initAudioInt();

    std::atomic<bool> initialized_{false};
    std::atomic<bool> canPlay_{false}; // written by the set-up, read by play
    std::atomic<bool> setUpFinished_{false};
    QAudioFormat format_;
    std::unique_ptr<QAudioSink> sink_;
    ToneQueueDevice tones_;
};

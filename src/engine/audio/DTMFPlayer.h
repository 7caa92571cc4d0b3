#pragma once

#include "engine/audio/ToneQueue.h"
#include "platform/PulsePlaybackStream.h"

#include <QObject>

#include <atomic>
#include <memory>

// Plays the local key tones on the default output through our own PulseAudio stream. One
// shared player exists at a time; its audio set-up runs queued on its thread after creation
// and never waits for the sound server; keys pressed before the output is ready (or after it
// failed) are silent.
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
    // The tones' stream, for how long it may take to open.
    PulsePlaybackStream &stream() { return stream_; }

private:
    void initAudioInt();
    void finishSetUp();

    std::atomic<bool> initialized_{false};
    std::atomic<bool> canPlay_{false}; // written by the set-up, read by play
    std::atomic<bool> setUpFinished_{false};
    ToneQueue tones_; // outlives the stream that plays it
    PulsePlaybackStream stream_;
};

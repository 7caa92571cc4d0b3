#include "engine/audio/DTMFPlayer.h"

#include "engine/audio/DTMFToneGenerator.h"

#include <QMetaObject>

#include <iostream>
#include <mutex>

namespace {

std::recursive_mutex sharedPlayerLock;
std::shared_ptr<DTMFPlayer> sharedPlayerInstance;

// The key-tone player reports to the console, not to the log files.
void print(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

std::shared_ptr<DTMFPlayer> DTMFPlayer::sharedPlayer()
{
    std::lock_guard lock(sharedPlayerLock);
    if (!sharedPlayerInstance) {
        auto player = std::make_shared<DTMFPlayer>();
        player->initAudioMain();
        sharedPlayerInstance = player;
    }
    return sharedPlayerInstance;
}

void DTMFPlayer::dropInstance()
{
    std::lock_guard lock(sharedPlayerLock);
    sharedPlayerInstance.reset();
}

void DTMFPlayer::initAudio()
{
    print(QStringLiteral("DTMFPlayer initAudio"));
}

DTMFPlayer::DTMFPlayer()
    : stream_(QStringLiteral("Key tones"),
              {PulsePlaybackStream::SampleFormat::Float32, DTMFToneGenerator::kSampleRate, 1})
{
    connect(&stream_, &PulsePlaybackStream::ready, this, [this] {
        canPlay_ = true;
        finishSetUp();
    });
    connect(&stream_, &PulsePlaybackStream::failed, this, [this](const QString &reason) {
        canPlay_ = false;
        if (!setUpFinished_) {
            print(QStringLiteral("Engine start failed - ") + reason);
            finishSetUp();
        }
    });
}

DTMFPlayer::~DTMFPlayer() = default;

void DTMFPlayer::initAudioMain()
{
    if (initialized_.exchange(true))
        return;
    print(QStringLiteral("DTMFPlayer initAudioMain"));
    // The set-up runs after the caller returns; its outcome comes later, on this thread.
    QMetaObject::invokeMethod(this, &DTMFPlayer::initAudioInt, Qt::QueuedConnection);
}

void DTMFPlayer::initAudioInt()
{
    print(QStringLiteral("DTMFPlayer initAudioInt"));
    // Returns at once: the stream reports ready or failed.
    stream_.start([this](char *data, std::size_t size) { tones_.fill(data, size); });
}

void DTMFPlayer::finishSetUp()
{
    if (setUpFinished_.exchange(true))
        return;
    print(QStringLiteral("DTMFPlayer initAudioInt DONE"));
}

void DTMFPlayer::play(const QString &key)
{
    print(QStringLiteral("DTMFPlayer play"));
    if (!canPlay_)
        return;
    tones_.append(DTMFToneGenerator::samplesForKey(key));
}

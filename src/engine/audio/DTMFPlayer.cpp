#include "engine/audio/DTMFPlayer.h"

#include "engine/audio/DTMFToneGenerator.h"

#include <QAudioSink>
#include <QMediaDevices>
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

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the audio output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the audio output failed while writing");
    case QAudio::UnderrunError:
        return QStringLiteral("the audio output ran out of data");
    case QAudio::FatalError:
        return QStringLiteral("the audio output is unusable");
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("no error");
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
{
    format_.setSampleFormat(QAudioFormat::Float);
    format_.setSampleRate(DTMFToneGenerator::kSampleRate);
    format_.setChannelCount(1);
}

DTMFPlayer::~DTMFPlayer()
{
    if (sink_)
        sink_->stop();
}

void DTMFPlayer::initAudioMain()
{
    if (initialized_.exchange(true))
        return;
    print(QStringLiteral("DTMFPlayer initAudioMain"));
    // The sink needs this object's thread and its event loop, so the set-up is queued there.
    QMetaObject::invokeMethod(this, &DTMFPlayer::initAudioInt, Qt::QueuedConnection);
}

void DTMFPlayer::initAudioInt()
{
    print(QStringLiteral("DTMFPlayer initAudioInt"));
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        print(QStringLiteral("Engine start failed - no audio output device"));
    } else {
        sink_ = std::make_unique<QAudioSink>(output, format_);
        sink_->start(&tones_);
        if (sink_->error() != QAudio::NoError)
            print(QStringLiteral("Engine start failed - ") + describe(sink_->error()));
        else
            canPlay_ = true;
    }
    print(QStringLiteral("DTMFPlayer initAudioInt DONE"));
    setUpFinished_ = true;
}

void DTMFPlayer::play(const QString &key)
{
    print(QStringLiteral("DTMFPlayer play"));
    if (!canPlay_)
        return;
    tones_.append(DTMFToneGenerator::samplesForKey(key));
}

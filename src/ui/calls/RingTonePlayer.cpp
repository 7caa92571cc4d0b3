#include "ui/calls/RingTonePlayer.h"

#include "base/Log.h"
#include "ui/calls/LoopingSamples.h"
#include "ui/calls/RingToneSynthesiser.h"

RingTonePlayer::RingTonePlayer(QObject *parent)
    : QObject(parent)
    , stream_(QStringLiteral("Ring tone"),
              {PulsePlaybackStream::SampleFormat::Int16, RingToneSynthesiser::kSampleRate, 1})
{
    connect(&stream_, &PulsePlaybackStream::failed, this, [](const QString &reason) {
        APP_LOG_ERROR(QStringLiteral("Failed : the ring tone is silent: %1").arg(reason));
    });
}

RingTonePlayer::~RingTonePlayer() = default;

void RingTonePlayer::playLooping(const QString &name)
{
    if (samples_.isEmpty() || name != preparedName_) {
        samples_ = RingToneSynthesiser::pcm(name);
        preparedName_ = name;
    }
    APP_LOG_INFO(QStringLiteral("Playing ring tone %1").arg(name));
    stream_.start([loop = LoopingSamples(samples_)](char *data, std::size_t size) mutable { loop.fill(data, size); });
    playing_ = true;
}

void RingTonePlayer::stop()
{
    stream_.stop();
    playing_ = false;
}

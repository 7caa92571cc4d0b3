#include "ui/calls/RingTonePlayer.h"

#include "base/Log.h"
#include "ui/calls/LoopingAudioBuffer.h"
#include "ui/calls/RingToneSynthesiser.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

RingTonePlayer::RingTonePlayer(QObject *parent)
    : QObject(parent)
{
}

RingTonePlayer::~RingTonePlayer() = default;

bool RingTonePlayer::prepareSound()
{
    if (sink_)
        return true;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        APP_LOG_ERROR(QStringLiteral("No sound output for the ring tone"));
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(RingToneSynthesiser::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    samples_ = new LoopingAudioBuffer(RingToneSynthesiser::pcm(), format.bytesPerFrame(), this);
    samples_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_ = new QAudioSink(output, format, this);
    return true;
}

void RingTonePlayer::playLooping(const QString &name)
{
    if (!prepareSound())
        return;
    APP_LOG_INFO(QStringLiteral("Playing ring tone %1").arg(name));
    sink_->stop();
    samples_->restart();
    sink_->start(samples_);
    playing_ = true;
}

void RingTonePlayer::stop()
{
    if (sink_)
        sink_->stop();
    playing_ = false;
}

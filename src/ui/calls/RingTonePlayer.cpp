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

bool RingTonePlayer::prepareSound(const QString &name)
{
    if (sink_ && name == preparedName_)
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
    // Another choice: samples and a sink of its own.
    delete sink_;
    delete samples_;
    samples_ = new LoopingAudioBuffer(RingToneSynthesiser::pcm(name), format.bytesPerFrame(), this);
    samples_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink_ = new QAudioSink(output, format, this);
    preparedName_ = name;
    return true;
}

void RingTonePlayer::playLooping(const QString &name)
{
    if (!prepareSound(name))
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

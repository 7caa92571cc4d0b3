#include "ui/calls/RingToneSynthesiser.h"

#include <QDataStream>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RingToneSynthesiser {

namespace {

constexpr int kFadeMs = 10; // soft edges, so each burst starts and stops without a click
constexpr double kAmplitude = 0.3 * 32767;

int samplesFor(int ms)
{
    return kSampleRate * ms / 1000;
}

void appendBurst(QList<qint16> &samples)
{
    const int count = samplesFor(kBurstMs);
    const int fade = samplesFor(kFadeMs);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double value = 0.5
            * (std::sin(2 * std::numbers::pi * kLowFrequency * t)
               + std::sin(2 * std::numbers::pi * kHighFrequency * t));
        samples << qint16(std::lround(kAmplitude * envelope * value));
    }
}

void appendSilence(QList<qint16> &samples, int ms)
{
    samples.resize(samples.size() + samplesFor(ms), 0);
}

} // namespace

QByteArray pcm()
{
    QList<qint16> samples;
    appendBurst(samples);
    appendSilence(samples, kGapMs);
    appendBurst(samples);
    appendSilence(samples, kPauseMs);

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const qint16 sample : samples)
        out << sample;
    return data;
}

} // namespace RingToneSynthesiser

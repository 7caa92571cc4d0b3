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

struct Pattern {
    double lowFrequency;
    double highFrequency;
    int bursts;
    int burstMs;
    int gapMs;
    int fadeMs;
};

void appendBurst(QList<qint16> &samples, const Pattern &pattern)
{
    const int count = samplesFor(pattern.burstMs);
    const int fade = samplesFor(pattern.fadeMs);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double value = 0.5
            * (std::sin(2 * std::numbers::pi * pattern.lowFrequency * t)
               + std::sin(2 * std::numbers::pi * pattern.highFrequency * t));
        samples << qint16(std::lround(kAmplitude * envelope * value));
    }
}

Pattern patternNamed(const QString &name)
{
    if (name == QLatin1String("ringtone_digital"))
        return {1320.0, 1760.0, 4, 90, 60, 5};
    if (name == QLatin1String("ringtone_soft"))
        return {440.0, 554.37, 1, 900, 0, 300};
    return {kLowFrequency, kHighFrequency, 2, kBurstMs, kGapMs, kFadeMs};
}

void appendSilence(QList<qint16> &samples, int ms)
{
    samples.resize(samples.size() + samplesFor(ms), 0);
}

} // namespace

QByteArray pcm(const QString &name)
{
    const Pattern pattern = patternNamed(name);
    QList<qint16> samples;
    for (int burst = 0; burst < pattern.bursts; ++burst) {
        if (burst > 0)
            appendSilence(samples, pattern.gapMs);
        appendBurst(samples, pattern);
    }
    appendSilence(samples, kPauseMs);

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const qint16 sample : samples)
        out << sample;
    return data;
}

} // namespace RingToneSynthesiser

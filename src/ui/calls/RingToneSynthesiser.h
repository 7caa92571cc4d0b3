#pragma once

#include <QByteArray>
#include <QString>

// The program's own rings, each one period of looping 16-bit little-endian mono samples.
// "Classic" (and any other name): two short bursts of a two-note chord, then a pause; "Digital":
// four quick high beeps; "Soft": one long, slowly swelling low chord.
namespace RingToneSynthesiser {

constexpr int kSampleRate = 16000;
constexpr double kLowFrequency = 660.0;
constexpr double kHighFrequency = 880.0;
constexpr int kBurstMs = 350;
constexpr int kGapMs = 150;
constexpr int kPauseMs = 2000;

QByteArray pcm(const QString &name = {});

} // namespace RingToneSynthesiser

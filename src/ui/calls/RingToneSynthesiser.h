#pragma once

#include <QByteArray>

// The program's own ring: two short bursts of a two-note chord, then a pause, as one
// period of looping 16-bit little-endian mono samples.
namespace RingToneSynthesiser {

constexpr int kSampleRate = 16000;
constexpr double kLowFrequency = 660.0;
constexpr double kHighFrequency = 880.0;
constexpr int kBurstMs = 350;
constexpr int kGapMs = 150;
constexpr int kPauseMs = 2000;

QByteArray pcm();

} // namespace RingToneSynthesiser

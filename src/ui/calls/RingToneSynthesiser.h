#pragma once

#include <QByteArray>

// The program's own ring: two short bursts of a two-note chord, then a pause, as one
// period of a looping 16-bit mono WAV file.
namespace RingToneSynthesiser {

constexpr int kSampleRate = 16000;
constexpr double kLowFrequency = 660.0;
constexpr double kHighFrequency = 880.0;
constexpr int kBurstMs = 350;
constexpr int kGapMs = 150;
constexpr int kPauseMs = 2000;

QByteArray wav();

} // namespace RingToneSynthesiser

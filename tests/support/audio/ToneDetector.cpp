#include "support/audio/ToneDetector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLow[] = {697, 770, 852, 941};
constexpr int kHigh[] = {1209, 1336, 1477};
constexpr char kKeys[4][3] = {{'1', '2', '3'}, {'4', '5', '6'}, {'7', '8', '9'}, {'*', '0', '#'}};
constexpr double kWindowSeconds = 0.02;
constexpr double kMinimumPower = 1.0; // a 0.05 amplitude component gives about 16 in a 20 ms window
constexpr double kDominance = 4.0;
// A short drop-out (a busy machine starving a stream for a moment) does not split a tone.
constexpr double kLongestDropOut = 0.06;

// The strongest of the candidates, if it clearly beats the others.
template <std::size_t N> int dominant(const float *samples, int count, const int (&frequencies)[N], int sampleRate)
{
    double powers[N];
    for (std::size_t i = 0; i < N; ++i)
        powers[i] = ToneDetector::goertzelPower(samples, count, frequencies[i], sampleRate);
    const auto best = std::size_t(std::max_element(powers, powers + N) - powers);
    if (powers[best] < kMinimumPower)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (i != best && powers[i] * kDominance > powers[best])
            return -1;
    return int(best);
}

} // namespace

double ToneDetector::goertzelPower(const float *samples, int count, double frequency, int sampleRate)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (int i = 0; i < count; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

std::vector<ToneDetector::Segment> ToneDetector::segments(const std::vector<float> &samples, int sampleRate)
{
    const int window = int(kWindowSeconds * sampleRate);
    const int hop = window / 2;
    std::vector<Segment> found;
    for (int at = 0; at + window <= int(samples.size()); at += hop) {
        const int low = dominant(samples.data() + at, window, kLow, sampleRate);
        const int high = dominant(samples.data() + at, window, kHigh, sampleRate);
        if (low < 0 || high < 0)
            continue;
        const char key = kKeys[low][high];
        const double start = double(at) / sampleRate;
        const double end = double(at + window) / sampleRate;
        if (!found.empty() && found.back().key == key && start <= found.back().end + kLongestDropOut)
            found.back().end = end;
        else
            found.push_back({key, start, end});
    }
    return found;
}

#pragma once

#include <vector>

// Finds DTMF keys in recorded samples with Goertzel filters over short windows.
class ToneDetector {
public:
    struct Segment {
        char key;
        double start; // seconds
        double end;
    };

    static double goertzelPower(const float *samples, int count, double frequency, int sampleRate);
    // Consecutive windows that show the same key form one segment.
    static std::vector<Segment> segments(const std::vector<float> &samples, int sampleRate);
};

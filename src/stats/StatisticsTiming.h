#pragma once

#include <chrono>

// When the statistics window adds its chart and samples the call; tests shorten them.
struct StatisticsTiming {
    std::chrono::milliseconds chartDelay{1000};
    std::chrono::milliseconds firstSampleDelay{2000};
    std::chrono::milliseconds sampleInterval{5000};
};

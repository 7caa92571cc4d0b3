#pragma once

#include "engine/sip/AudioStreamCounters.h"
#include "engine/sip/SIPServiceDelegates.h"

// Turns a reading of the audio stream into the statistics dictionary (every value text).
class CallStatisticsFormatter {
public:
    static CallStatisticsDictionary dictionary(const AudioStreamCounters &counters);
};

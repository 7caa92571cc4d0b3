#pragma once

#include "engine/sip/AudioStreamCounters.h"

#include <linphone++/linphone.hh>

#include <memory>
#include <optional>

// Reads the counters of a call's audio stream; nothing when the call has no audio stream.
class CallStatisticsReader {
public:
    static std::optional<AudioStreamCounters> read(const std::shared_ptr<linphone::Call> &call);
};

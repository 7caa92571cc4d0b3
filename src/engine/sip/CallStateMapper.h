#pragma once

#include "engine/sip/SipCallInfo.h"

#include <linphone++/linphone.hh>

#include <optional>

// The library's call states onto the states the layers above know.
class CallStateMapper {
public:
    // Nothing for the library's states that change only the media (hold, resume, updates).
    static std::optional<SipCallState::State> stateFor(linphone::Call::State state);
};

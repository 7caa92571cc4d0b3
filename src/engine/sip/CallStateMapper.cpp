#include "engine/sip/CallStateMapper.h"

std::optional<SipCallState::State> CallStateMapper::stateFor(linphone::Call::State state)
{
    using S = linphone::Call::State;
    using namespace SipCallState;
    switch (state) {
    case S::OutgoingInit:
    case S::OutgoingProgress:
        return Calling;
    case S::IncomingReceived:
        return Incoming;
    case S::OutgoingRinging:
    case S::OutgoingEarlyMedia:
    case S::IncomingEarlyMedia:
        return Early;
    case S::Connected:
        return Confirmed;
    case S::End:
    case S::Error:
        return Disconnected;
    default:
        return std::nullopt;
    }
}

#include "engine/sip/CallStateMapper.h"

std::optional<CallStateMapper::State> CallStateMapper::stateFor(linphone::Call::State state)
{
    using S = linphone::Call::State;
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

QString CallStateMapper::stateText(State state)
{
    switch (state) {
    case Null:
        return QStringLiteral("NULL");
    case Calling:
        return QStringLiteral("CALLING");
    case Incoming:
        return QStringLiteral("INCOMING");
    case Early:
        return QStringLiteral("EARLY");
    case Connecting:
        return QStringLiteral("CONNECTING");
    case Confirmed:
        return QStringLiteral("CONFIRMED");
    case Disconnected:
        return QStringLiteral("DISCONNCTD");
    }
    return {};
}

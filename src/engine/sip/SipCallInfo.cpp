#include "engine/sip/SipCallInfo.h"

QString SipCallState::text(State state)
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

#include "signin/MRXConnectionState.h"

#include <array>

QString stringForConnectionState(int state)
{
    static const std::array<const char *, 13> names = {
        "IDLE",
        "INITIATE-LOGIN",
        "QUERY-HTTP",
        "QUERY-HTTP-FAILED",
        "SIP-LOGIN-INPROGRESS",
        "SIP-LOGGEDIN",
        "SIP-LOGGEDOUT",
        "SIP-LOGOUT-INPROGRESS",
        "SIP-LOGGEDOUT-WITH-ERROR",
        "WAIT-FOR-RETRY",
        "NETWORK-UNAVAILABLE",
        "ABORT",
        "SYSTEM-SLEEP",
    };
    if (state < 0 || state >= static_cast<int>(names.size()))
        return QStringLiteral("UNKNOWN");
    return QString::fromLatin1(names[state]);
}

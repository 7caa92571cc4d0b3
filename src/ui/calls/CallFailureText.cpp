#include "ui/calls/CallFailureText.h"

#include "base/StringTable.h"

namespace CallFailureText {

QString forStatus(int status)
{
    const QString key = QStringLiteral("sip_error_%1").arg(status);
    if (StringTable::contains(key))
        return StringTable::text(key);
    return StringTable::text(QStringLiteral("call_failed_with_status")).arg(status);
}

QString keyForRefusal(CallStartRefusal refusal)
{
    switch (refusal) {
    case CallStartRefusal::CallPresent:
        return QStringLiteral("already_in_call");
    case CallStartRefusal::NotSignedIn:
        return QStringLiteral("please_login_to_manage_calls");
    case CallStartRefusal::Reconnecting:
        return QStringLiteral("call_refused_reconnecting");
    case CallStartRefusal::WaitingToRetry:
        return QStringLiteral("call_refused_waiting_to_retry");
    case CallStartRefusal::InvalidNumber:
        return QStringLiteral("dialed_number_not_valid");
    case CallStartRefusal::None:
        break;
    }
    return {};
}

} // namespace CallFailureText

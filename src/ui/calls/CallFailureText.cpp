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

} // namespace CallFailureText

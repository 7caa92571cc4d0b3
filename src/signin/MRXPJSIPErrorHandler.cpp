#include "signin/MRXPJSIPErrorHandler.h"

#include "base/StringTable.h"

#include <QList>

ErrorTitleAndMessage MRXPJSIPErrorHandler::titleAndMessage(const Error *error, PJSIPErrorModuleType module)
{
    const QString title = MRXErrorHandler::title();
    if (!error || module == PJSIPErrorModuleType::generic)
        return {title, MRXErrorHandler::defaultMessage()};
    if (error->code == 100)
        return {MRXErrorHandler::networkTitle(), MRXErrorHandler::noNetworkMessage()};
    if (module == PJSIPErrorModuleType::registrationError)
        return {title, MRXErrorHandler::messageForCode(error->code)};
    return {title, MRXErrorHandler::defaultMessage()};
}

QString MRXPJSIPErrorHandler::sipErrorMessageForStatus(long status)
{
    static const QList<long> known = {481, 486, 487, 500, 502, 503, 504, 600, 603, 604, 606};
    if (known.contains(status))
        return StringTable::text(QStringLiteral("sip_error_%1").arg(status));
    return QStringLiteral("%1(%2)").arg(StringTable::text(QStringLiteral("error"))).arg(status);
}

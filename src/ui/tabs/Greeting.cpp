#include "ui/tabs/Greeting.h"

namespace Greeting {

QString getPartOfTheDayFromCurrentTime(const QTime &now)
{
    const int hour = now.hour();
    if (hour <= 10)
        return QStringLiteral("Morning!");
    if (hour <= 15)
        return QStringLiteral("Afternoon!");
    return QStringLiteral("Evening!");
}

} // namespace Greeting

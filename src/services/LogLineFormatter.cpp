#include "services/LogLineFormatter.h"

#include <QDateTime>

namespace LogLineFormatter {

QString levelWord(std::uint32_t flag)
{
    switch (flag) {
    case LogFlagError:
        return QStringLiteral("Error  ");
    case LogFlagWarning:
        return QStringLiteral("Warning ");
    case LogFlagDebug:
        return QStringLiteral("Debug  ");
    default:
        return QStringLiteral("Info   ");
    }
}

QString format(const LogMessage &message)
{
    const QString date
        = QDateTime::fromMSecsSinceEpoch(message.timestampMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
    if (message.text == QLatin1String("EMPTY LINE"))
        return date + QLatin1Char(' ');
    QString function = Log::compactFunctionName(message.function);
    function.remove(QLatin1Char('-'));
    if (message.text.isEmpty())
        return QStringLiteral("%1 %2   | %3").arg(date, levelWord(message.flag), function);
    return QStringLiteral("%1 %2   | %3 -> %4").arg(date, levelWord(message.flag), function, message.text);
}

} // namespace LogLineFormatter

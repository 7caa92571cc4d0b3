#include "ui/controls/OutsideText.h"

#include "base/StringUtilities.h"

#include <QFontMetrics>

namespace {

const QChar kEllipsis(0x2026);
const QChar kFirstStrongIsolate(0x2068);
const QChar kPopDirectionalIsolate(0x2069);

} // namespace

namespace OutsideText {

QString isolated(const QString &text)
{
    return kFirstStrongIsolate + text + kPopDirectionalIsolate;
}

QString addressWithPartsIsolated(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return StringUtilities::directionIsolated(address);
    return StringUtilities::directionIsolated(address.left(at)) + QLatin1Char('@')
        + StringUtilities::directionIsolated(address.mid(at + 1));
}

QString shown(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString elided(const QFontMetrics &metrics, const QString &text, int width)
{
    const QString kept = shown(metrics, text, width);
    if (kept == text || !kept.endsWith(kEllipsis))
        return isolated(kept);
    return isolated(kept.chopped(1)) + kEllipsis;
}

} // namespace OutsideText

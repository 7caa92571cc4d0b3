#include "base/NumericText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Independent of the process locale (the decimal mark is always ".").
QString leadingNumber(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

namespace NumericText {

int intValue(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QString number = leadingNumber(text, pattern);
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    if (!ok)
        return number.startsWith(QLatin1Char('-')) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(
        std::clamp<qlonglong>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float floatValue(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QString number = leadingNumber(text, pattern);
    return number.isEmpty() ? 0.0f : number.toFloat();
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

} // namespace NumericText

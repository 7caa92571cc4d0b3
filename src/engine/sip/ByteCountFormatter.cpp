#include "engine/sip/ByteCountFormatter.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

struct Unit {
    const char *name;
    int decimals;
};

constexpr std::array<Unit, 5> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};

QString withoutTrailingZeros(QString text, const QLocale &locale)
{
    if (!text.contains(locale.decimalPoint()))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(locale.decimalPoint()))
        text.chop(1);
    return text;
}

} // namespace

QString ByteCountFormatter::binaryString(qint64 byteCount)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    if (byteCount == 0)
        return QStringLiteral("Zero KB");
    const qint64 magnitude = byteCount < 0 ? -byteCount : byteCount;
    if (magnitude < 1024)
        return locale.toString(byteCount) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    double value = static_cast<double>(byteCount) / 1024.0;
    std::size_t unit = 0;
    while (unit + 1 < kUnits.size() && std::fabs(value) >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    const QString number = withoutTrailingZeros(locale.toString(value, 'f', kUnits[unit].decimals), locale);
    return number + QLatin1Char(' ') + QLatin1String(kUnits[unit].name);
}

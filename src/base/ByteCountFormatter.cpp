#include "base/ByteCountFormatter.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

struct Unit {
    const char *name;
    int decimals;
};

constexpr std::array<Unit, 8> kUnits{
    {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}, {"ZB", 2}, {"YB", 2}}};

QString number(double value, int decimals)
{
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    QString text = locale.toString(value, 'f', decimals);
    if (decimals > 0 && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString ByteCountFormatter::stringFromByteCount(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const double magnitude = std::fabs(static_cast<double>(bytes));
    if (magnitude < 1024) {
        const QString count = number(static_cast<double>(bytes), 0);
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Move up while the value, once rounded for its unit, would read 1024 or more.
    while (unit + 1 < kUnits.size()) {
        const double scale = std::pow(10.0, kUnits[unit].decimals);
        if (std::round(std::fabs(value) * scale) / scale < 1024)
            break;
        value /= 1024;
        ++unit;
    }
    return number(value, kUnits[unit].decimals) + QLatin1Char(' ') + QLatin1String(kUnits[unit].name);
}

#include "support/TextContrast.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

double wcagContrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TextContrast measureTextContrast(const QImage &picture, const QRect &area)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(pixels.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[pixels.pixel(x, y)];
    if (counts.isEmpty())
        return {};
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    TextContrast result;
    result.background = QColor(commonest.key());
    result.text = result.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = wcagContrastRatio(QColor(it.key()), result.background);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.text = QColor(it.key());
        }
    }
    return result;
}

#include "support/TextContrast.h"

#include "services/Colors.h"

#include <QHash>
#include <QImage>

#include <algorithm>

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
        const double ratio = Colors::contrastRatio(QColor(it.key()), result.background);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.text = QColor(it.key());
        }
    }
    return result;
}

#include "ui/controls/ReadableText.h"

#include "services/Colors.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>

#include <algorithm>

namespace ReadableText {

int minimumPixelSize()
{
    return std::min(QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize(),
                    QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize());
}

QFont atLeastReadable(const QFont &font)
{
    const int least = minimumPixelSize();
    if (QFontInfo(font).pixelSize() >= least)
        return font;
    QFont larger = font;
    larger.setPixelSize(least);
    return larger;
}

QPalette withReadablePlaceholder(QPalette palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor field = palette.color(group, QPalette::Base);
        const QColor hint = palette.color(group, QPalette::PlaceholderText);
        // The style's hint is the text colour half transparent: as it shows on the field.
        const qreal alpha = hint.alphaF();
        const QColor shown = QColor::fromRgbF(hint.redF() * alpha + field.redF() * (1 - alpha),
                                              hint.greenF() * alpha + field.greenF() * (1 - alpha),
                                              hint.blueF() * alpha + field.blueF() * (1 - alpha));
        palette.setColor(group, QPalette::PlaceholderText, Colors::readableOn(shown, field));
    }
    return palette;
}

} // namespace ReadableText

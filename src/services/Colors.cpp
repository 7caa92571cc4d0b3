#include "services/Colors.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

namespace Colors {

QColor colorWithHexString(const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isHexDigit(text.at(i)))
            start = i + 1;
    QString digits = text.mid(start);
    if (digits.size() == 3)
        digits
            = QString(digits.at(0)).repeated(2) + QString(digits.at(1)).repeated(2) + QString(digits.at(2)).repeated(2);
    if (digits.size() == 6)
        digits.prepend(QLatin1String("FF"));
    if (digits.size() != 8)
        return {};
    const quint32 value = digits.toUInt(nullptr, 16);
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF);
}

const std::array<QColor, 6> &avatarPalette()
{
    static const std::array<QColor, 6> palette = {
        QColor::fromRgbF(253 / 255.0f, 182 / 255.0f, 13 / 255.0f, 1.0f),
        QColor::fromRgbF(38 / 255.0f, 187 / 255.0f, 209 / 255.0f, 1.0f),
        QColor::fromRgbF(19 / 255.0f, 147 / 255.0f, 234 / 255.0f, 0.7f),
        QColor::fromRgbF(63 / 255.0f, 161 / 255.0f, 63 / 255.0f, 0.7f),
        QColor::fromRgbF(233 / 255.0f, 86 / 255.0f, 6 / 255.0f, 1.0f),
        QColor::fromRgbF(137 / 255.0f, 0.0f, 161 / 255.0f, 0.7f),
    };
    return palette;
}

QColor colorForAvatar()
{
    return avatarPalette().at(QRandomGenerator::global()->bounded(static_cast<quint32>(avatarPalette().size())));
}

QColor callAvatarColor()
{
    return QColor::fromRgbF(253 / 255.0f, 182 / 255.0f, 13 / 255.0f, 1.0f);
}

namespace {

double linear(float channel)
{
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor &color, const QColor &background)
{
    QColor shade = color.toHsl();
    shade.setAlpha(255);
    // Away from the background, towards whichever of black and white stands out more from it.
    const int step = contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background) ? -1 : 1;
    for (int lightness = shade.lightness(); lightness >= 0 && lightness <= 255; lightness += step) {
        shade.setHsl(shade.hslHue(), shade.hslSaturation(), lightness);
        if (contrastRatio(shade, background) >= kReadableContrast)
            return shade.toRgb();
    }
    return step < 0 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace Colors

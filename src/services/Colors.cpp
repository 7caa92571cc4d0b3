#include "services/Colors.h"

#include <QRandomGenerator>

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

} // namespace Colors

#include "ui/tabs/ContactRowPainter.h"

#include "services/InitialsAvatar.h"

#include <QPainter>
#include <QPainterPath>

namespace ContactRowPainter {

QFont nameFont(bool expanded)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    font.setWeight(expanded ? QFont::Normal : QFont::Light);
    return font;
}

QColor nameColor(bool expanded)
{
    return expanded ? QColor(Qt::black) : QColor(1, 1, 1, 178);
}

QColor secondaryTextColor()
{
    return QColor(0, 0, 0, 140);
}

void drawAvatar(QPainter &painter, const QRect &rect, const User &user)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(rect);
    painter.setClipPath(circle);
    if (!user.avatarImage.isNull()) {
        painter.drawImage(rect, user.avatarImage);
    } else {
        painter.fillRect(rect, QColor(200, 200, 200));
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter, InitialsAvatar::shownInitials(user.avatarInitials(), painter.font()));
    }
    painter.restore();
}

QPixmap roundPixmap(const QImage &image, int diameter)
{
    QPixmap round(diameter, diameter);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, diameter, diameter));
    painter.setClipPath(circle);
    painter.drawImage(QRect(0, 0, diameter, diameter), image);
    return round;
}

} // namespace ContactRowPainter

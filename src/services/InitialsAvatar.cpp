#include "services/InitialsAvatar.h"

#include <QFont>
#include <QPainter>

QImage InitialsAvatar::render(const QString &text, int size, Type type, const QColor &background)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Roboto"));
    font.setWeight(QFont::Light);
    font.setPixelSize(type == Type::Call ? 44 : 20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

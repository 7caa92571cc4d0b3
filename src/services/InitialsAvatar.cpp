#include "services/InitialsAvatar.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QPainter>

namespace {

constexpr qsizetype kMaximumKeptImages = 2048;

} // namespace

QImage InitialsAvatar::render(const QString &text, int size, Type type, const QColor &background)
{
    static QMutex mutex;
    static QHash<QString, QImage> painted;
    const QString key
        = QStringLiteral("%1|%2|%3|%4").arg(size).arg(static_cast<int>(type)).arg(background.rgba()).arg(text);
    QMutexLocker lock(&mutex);
    if (const auto found = painted.constFind(key); found != painted.constEnd())
        return *found;
    if (painted.size() >= kMaximumKeptImages)
        painted.clear();
    const QImage image = paint(text, size, type, background);
    painted.insert(key, image);
    return image;
}

QImage InitialsAvatar::paint(const QString &text, int size, Type type, const QColor &background)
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

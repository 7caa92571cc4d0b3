#include "ui/calls/CallQualityIcon.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace CallQualityIcon {

namespace {

QIcon draw(const QString &imageName)
{
    QColor colour(0xe0, 0x39, 0x3e);
    int bars = 1;
    if (imageName.endsWith(QStringLiteral("green"))) {
        colour = QColor(0x4b, 0xaa, 0x39);
        bars = 3;
    } else if (imageName.endsWith(QStringLiteral("yellow"))) {
        colour = QColor(0xf2, 0xb1, 0x1b);
        bars = 2;
    }
    // Sharp on a scaled screen too.
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(kSize, kSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int barWidth = kSize / 4;
    for (int bar = 0; bar < 3; ++bar) {
        const int height = kSize * (bar + 1) / 3;
        painter.setBrush(bar < bars ? colour : QColor(0xd8, 0xd8, 0xd8));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(bar * (barWidth + 2), kSize - height, barWidth, height, 1, 1);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon forImageName(const QString &imageName)
{
    // Drawn once per name: a new icon every sample would also leave new entries in Qt's pixmap cache.
    static QHash<QString, QIcon> icons;
    auto icon = icons.find(imageName);
    if (icon == icons.end())
        icon = icons.insert(imageName, draw(imageName));
    return *icon;
}

} // namespace CallQualityIcon

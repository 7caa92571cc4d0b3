#include "ui/controls/MonochromeIcon.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace {

class MonochromeIconEngine : public QIconEngine {
public:
    MonochromeIconEngine(std::shared_ptr<QSvgRenderer> drawing, const QColor &off, const QColor &on)
        : drawing_(std::move(drawing))
        , off_(off)
        , on_(on)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        painter->drawImage(rect, tinted(rect.size() * scale, state));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine *clone() const override { return new MonochromeIconEngine(drawing_, off_, on_); }

private:
    // The drawing's shape filled with the state's colour.
    QImage tinted(const QSize &pixels, QIcon::State state) const
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing_->render(&painter, QRectF(QPointF(), QSizeF(pixels)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), state == QIcon::On ? on_ : off_);
        return image;
    }

    std::shared_ptr<QSvgRenderer> drawing_;
    QColor off_;
    QColor on_;
};

} // namespace

namespace MonochromeIcon {

QIcon icon(const QString &name, const QColor &off, const QColor &on)
{
    // Each drawing is read once: every call screen shows the same few.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> drawings;
    auto drawing = drawings.find(name);
    if (drawing == drawings.end())
        drawing = drawings.insert(name, std::make_shared<QSvgRenderer>(QStringLiteral(":/images/%1.svg").arg(name)));
    if (!(*drawing)->isValid())
        return {};
    return QIcon(new MonochromeIconEngine(*drawing, off, on));
}

} // namespace MonochromeIcon

#include "ui/ShellIcons.h"

#include "services/Colors.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using Drawing = std::function<void(QPainter &, const QRectF &)>;

const QColor kInk(60, 80, 100);

// Paints its drawing at whatever size and scale is asked for.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(Drawing drawing)
        : drawing_(std::move(drawing))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        drawing_(*painter, QRectF(rect));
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

    QIconEngine *clone() const override { return new DrawnIconEngine(drawing_); }

private:
    Drawing drawing_;
};

QPen outline(const QRectF &r)
{
    return QPen(kInk, qMax(1.0, r.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillOrOutline(QPainter &p, const QRectF &r, const QPainterPath &shape, bool filled)
{
    p.setPen(outline(r));
    p.setBrush(filled ? QBrush(kInk) : Qt::NoBrush);
    p.drawPath(shape);
}

Drawing settings(bool filled)
{
    return [filled](QPainter &p, const QRectF &r) {
        const QPointF c = r.center();
        const double outer = r.width() * 0.42;
        p.setPen(outline(r));
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, -outer * 0.7), QPointF(0, -outer));
            p.restore();
        }
        QPainterPath ring;
        ring.addEllipse(c, outer * 0.7, outer * 0.7);
        ring.addEllipse(c, outer * 0.28, outer * 0.28);
        fillOrOutline(p, r, ring, filled);
    };
}

QPainterPath person(const QRectF &r)
{
    QPainterPath shape;
    const double w = r.width();
    shape.addEllipse(QPointF(r.center().x(), r.top() + w * 0.32), w * 0.18, w * 0.18);
    shape.moveTo(r.left() + w * 0.18, r.bottom() - w * 0.1);
    shape.quadTo(r.center().x(), r.top() + w * 0.4, r.right() - w * 0.18, r.bottom() - w * 0.1);
    shape.closeSubpath();
    return shape;
}

Drawing contacts(bool filled)
{
    return [filled](QPainter &p, const QRectF &r) { fillOrOutline(p, r, person(r), filled); };
}

Drawing recents(bool filled)
{
    return [filled](QPainter &p, const QRectF &r) {
        const QPointF c = r.center();
        const double radius = r.width() * 0.4;
        QPainterPath face;
        face.addEllipse(c, radius, radius);
        fillOrOutline(p, r, face, filled);
        p.setPen(QPen(filled ? Qt::white : kInk, outline(r).widthF(), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(0, -radius * 0.65));
        p.drawLine(c, c + QPointF(radius * 0.5, 0));
    };
}

Drawing dialpad(bool filled)
{
    return [filled](QPainter &p, const QRectF &r) {
        const double step = r.width() / 4.0;
        const double dot = step * (filled ? 0.36 : 0.28);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(r.left() + step * (column + 1), r.top() + step * (row + 1)), dot, dot);
    };
}

Drawing voicemail()
{
    return [](QPainter &p, const QRectF &r) {
        const double w = r.width();
        const double radius = w * 0.17;
        const QPointF left(r.left() + w * 0.27, r.center().y());
        const QPointF right(r.right() - w * 0.27, r.center().y());
        p.setPen(outline(r));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(left, radius, radius);
        p.drawEllipse(right, radius, radius);
        p.drawLine(left + QPointF(0, radius), right + QPointF(0, radius));
    };
}

Drawing reconnect()
{
    return [](QPainter &p, const QRectF &r) {
        const QRectF arc = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
        p.setPen(QPen(Qt::white, qMax(1.5, r.width() / 10.0), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(arc, 60 * 16, 290 * 16);
        const QPointF tip(arc.center().x() + arc.width() / 2 * 0.5, arc.top() + arc.height() * 0.07);
        p.drawLine(tip, tip + QPointF(-r.width() * 0.16, -r.height() * 0.08));
        p.drawLine(tip, tip + QPointF(-r.width() * 0.06, r.height() * 0.16));
    };
}

// A white cross on the banner: the message has been read.
Drawing dismiss()
{
    return [](QPainter &p, const QRectF &r) {
        const QRectF cross = r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
        p.setPen(QPen(Qt::white, qMax(1.5, r.width() / 10.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    };
}

Drawing statusDot(const QColor &color)
{
    return [color](QPainter &p, const QRectF &r) {
        p.setPen(QPen(Qt::white, r.width() / 10.0));
        p.setBrush(color);
        p.drawEllipse(r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1));
    };
}

// An open ring: under way, told apart from the full dots by its shape as well as its colour.
Drawing statusRing(const QColor &color)
{
    return [color](QPainter &p, const QRectF &r) {
        p.setPen(QPen(color, r.width() / 5.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2), 90 * 16,
                  270 * 16);
    };
}

Drawing defaultAvatar()
{
    return [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 205, 210));
        p.drawEllipse(r);
        QPainterPath clip;
        clip.addEllipse(r);
        p.setClipPath(clip);
        p.setBrush(Qt::white);
        p.drawPath(person(r.adjusted(0, r.height() * 0.08, 0, r.height() * 0.08)));
    };
}

Drawing application()
{
    return [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::colorWithHexString(QStringLiteral("3C5064")));
        p.drawRoundedRect(r, r.width() * 0.2, r.height() * 0.2);
        const double w = r.width();
        QPainterPath handset;
        handset.moveTo(r.left() + w * 0.3, r.top() + w * 0.22);
        handset.cubicTo(r.left() + w * 0.18, r.top() + w * 0.45, r.left() + w * 0.5, r.top() + w * 0.82,
                        r.left() + w * 0.78, r.top() + w * 0.7);
        p.setPen(QPen(Colors::colorWithHexString(QStringLiteral("4baa39")), w * 0.13, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(handset);
    };
}

Drawing drawingNamed(const QString &name)
{
    const bool filled = name.endsWith(QLatin1String("-filled"));
    const QString base = filled ? name.chopped(7) : name;
    if (base == QLatin1String("tab-bar-settings"))
        return settings(filled);
    if (base == QLatin1String("tab-bar-contacts"))
        return contacts(filled);
    if (base == QLatin1String("tab-bar-recents"))
        return recents(filled);
    if (base == QLatin1String("tab-bar-dialpad"))
        return dialpad(filled);
    if (name == QLatin1String("tab-bar-voicemail"))
        return voicemail();
    if (name == QLatin1String("Reconnect"))
        return reconnect();
    if (name == QLatin1String("Dismiss"))
        return dismiss();
    if (name == QLatin1String("Connection_status_connected"))
        return statusDot(QColor(75, 170, 57));
    if (name == QLatin1String("Connection_status_connecting"))
        return statusRing(QColor(240, 170, 40));
    if (name == QLatin1String("Connection_status_disconnected"))
        return statusDot(QColor(150, 150, 150));
    if (name == QLatin1String("Default_avatar.png"))
        return defaultAvatar();
    return {};
}

} // namespace

namespace ShellIcons {

QIcon icon(const QString &name)
{
    Drawing drawing = drawingNamed(name);
    return drawing ? QIcon(new DrawnIconEngine(std::move(drawing))) : QIcon();
}

QIcon applicationIcon()
{
    return QIcon(new DrawnIconEngine(application()));
}

} // namespace ShellIcons

#include "ui/tabs/ContactRowPainter.h"

#include "services/Colors.h"
#include "services/InitialsAvatar.h"
#include "ui/controls/OutsideText.h"
#include "ui/controls/ReadableText.h"

#include <QPainter>
#include <QPainterPath>

namespace ContactRowPainter {

namespace {

QString paintedText(const RowText &text)
{
    return text.fromOutside ? OutsideText::elided(QFontMetrics(text.font), text.text, text.box.width()) : text.text;
}

} // namespace

void draw(QPainter &painter, const RowText &text)
{
    painter.save();
    if (text.fill.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(text.fill);
        painter.drawRoundedRect(text.box, 5, 5);
    }
    painter.setFont(text.font);
    painter.setPen(text.color);
    painter.drawText(text.box, text.alignment, paintedText(text));
    painter.restore();
}

QRect shownArea(const RowText &text)
{
    const QString shown
        = text.fromOutside ? OutsideText::shown(QFontMetrics(text.font), text.text, text.box.width()) : text.text;
    return QFontMetrics(text.font).boundingRect(text.box, text.alignment, shown).intersected(text.box);
}

RowText tag(const QRect &rightEdge, const QString &text, const QColor &fill)
{
    RowText tag;
    QFont tagFont;
    tagFont.setPointSize(10);
    tag.font = ReadableText::atLeastReadable(tagFont);
    tag.text = QLatin1Char(' ') + text + QLatin1Char(' ');
    const QFontMetrics metrics(tag.font);
    const int width = metrics.horizontalAdvance(tag.text) + 4;
    const int height = metrics.height() + 2;
    tag.box = QRect(rightEdge.right() - width, rightEdge.center().y() - height / 2, width, height);
    tag.alignment = Qt::AlignCenter;
    tag.color = Qt::white;
    tag.fill = Colors::readableOn(fill, Qt::white);
    return tag;
}

QFont secondaryFont()
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    return ReadableText::atLeastReadable(font);
}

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

#include "ui/calls/FilledCallButton.h"

#include <QPainter>

namespace {

constexpr int kMinimumWidth = 120;
constexpr int kMinimumHeight = 40;
constexpr qreal kCornerRadius = 4;

} // namespace

FilledCallButton::FilledCallButton(const QString &text, const QColor &colour, QWidget *parent)
    : QPushButton(text, parent)
    , colour_(colour)
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

QSize FilledCallButton::sizeHint() const
{
    return QPushButton::sizeHint().expandedTo(QSize(kMinimumWidth, kMinimumHeight));
}

void FilledCallButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = isDown() ? colour_.darker(120) : colour_;
    if (!isEnabled())
        fill.setAlpha(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), kCornerRadius - 1, kCornerRadius - 1);
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

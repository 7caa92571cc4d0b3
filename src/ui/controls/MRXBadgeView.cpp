#include "ui/controls/MRXBadgeView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBadgeRed(209, 34, 44);

} // namespace

MRXBadgeView::MRXBadgeView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont badgeFont(QStringLiteral("Roboto"));
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    setFont(badgeFont);
    setFixedSize(widthForText(QString()), kHeight);
}

int MRXBadgeView::widthForText(const QString &value)
{
    switch (value.size()) {
    case 1:
        return 18;
    case 2:
        return 23;
    default:
        return 30;
    }
}

void MRXBadgeView::updateBadgeValue(const QString &value)
{
    setText(value);
    setFixedSize(widthForText(value), height());
}

void MRXBadgeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath outline;
    outline.addRoundedRect(area, kCornerRadius, kCornerRadius);
    painter.fillPath(outline, kBadgeRed);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawPath(outline);
}

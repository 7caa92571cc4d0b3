#include "ui/controls/MRXCustomLine.h"

#include <QPainter>

MRXCustomLine::MRXCustomLine(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void MRXCustomLine::setLineColor(const QColor &color)
{
    if (color == lineColor_)
        return;
    lineColor_ = color;
    update();
}

void MRXCustomLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), lineColor_);
}

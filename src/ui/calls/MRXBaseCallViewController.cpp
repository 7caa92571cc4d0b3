#include "ui/calls/MRXBaseCallViewController.h"

#include <QPainter>

MRXBaseCallViewController::MRXBaseCallViewController(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MRXBaseCallViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

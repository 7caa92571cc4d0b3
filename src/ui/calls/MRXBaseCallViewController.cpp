#include "ui/calls/MRXBaseCallViewController.h"

MRXBaseCallViewController::MRXBaseCallViewController(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

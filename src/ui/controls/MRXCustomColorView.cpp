#include "ui/controls/MRXCustomColorView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

MRXCustomColorView::MRXCustomColorView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void MRXCustomColorView::setBackgroundColor(const QColor &color)
{
    backgroundColor_ = color;
    update();
}

void MRXCustomColorView::click()
{
    emit userDidClickOnView();
}

void MRXCustomColorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor_);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void MRXCustomColorView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    click();
}

void MRXCustomColorView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

#include "ui/controls/AccessiblePlainWidget.h"

#include <QWidget>

AccessiblePlainWidget::AccessiblePlainWidget(QWidget *widget)
    : QAccessibleWidget(widget)
{
}

QAccessible::Role AccessiblePlainWidget::role() const
{
    return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
}

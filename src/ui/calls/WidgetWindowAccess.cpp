#include "ui/calls/WidgetWindowAccess.h"

#include <QGuiApplication>

WidgetWindowAccess::WidgetWindowAccess(QWidget *window)
    : window_(window)
{
}

bool WidgetWindowAccess::isApplicationActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool WidgetWindowAccess::isWindowMain() const
{
    return window_ && window_->isVisible() && window_->isActiveWindow();
}

void WidgetWindowAccess::bringWindowToFront()
{
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

#pragma once

#include "ui/calls/ApplicationWindowAccess.h"

#include <QPointer>
#include <QWidget>

// The application window as a top-level widget.
class WidgetWindowAccess : public ApplicationWindowAccess {
public:
    explicit WidgetWindowAccess(QWidget *window);

    bool isApplicationActive() const override;
    bool isWindowMain() const override;
    void bringWindowToFront() override;

private:
    QPointer<QWidget> window_;
};

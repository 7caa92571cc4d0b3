#pragma once

#include "ui/calls/ApplicationWindowAccess.h"

#include <QPointer>
#include <QWidget>

// The application window as a top-level widget.
class WidgetWindowAccess : public ApplicationWindowAccess {
public:
    explicit WidgetWindowAccess(QWidget *window = nullptr);

    // The window may come later than the call side, and change.
    void setWindow(QWidget *window) { window_ = window; }

    bool isApplicationActive() const override;
    bool isWindowMain() const override;
    void bringWindowToFront() override;

private:
    QPointer<QWidget> window_;
};

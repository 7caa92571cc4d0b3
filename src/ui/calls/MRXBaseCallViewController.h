#pragma once

#include <QWidget>

// The common base of the call screens: a white screen that fills its host. The white is painted, not
// set as a palette: every screen with a palette of its own would leave new entries in Qt's pixmap
// cache for each of its buttons, which the style keys by palette.
class MRXBaseCallViewController : public QWidget {
    Q_OBJECT
public:
    explicit MRXBaseCallViewController(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

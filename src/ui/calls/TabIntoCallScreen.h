#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A call screen that came while the user typed in a field of the same window: the field keeps the
// keyboard, so a Space or Enter meant for it never answers the call, and Tab from it goes to the
// screen's first control. Ends once the focus leaves the field, and with the screen.
class TabIntoCallScreen : public QObject {
public:
    TabIntoCallScreen(QWidget *field, QWidget *screen);
    ~TabIntoCallScreen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> field_;
    QWidget *screen_;
};

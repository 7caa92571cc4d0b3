#pragma once

#include <QObject>

// Enter and Return press the focused button as Space does; Qt leaves tool buttons, check boxes
// and buttons outside dialogs deaf to them. Installed on the application once.
class EnterPressesButtons : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#pragma once

#include "ui/controls/MRXCustomButton.h"

#include <QWidget>

class DialPadViewController;
class MRXActiveCallViewController;
class MRXVoIPCallManager;
class QStackedWidget;

// The dial-pad tab: the connected call while there is one, the keypad otherwise.
class MRXDialPadBaseViewController : public QWidget {
    Q_OBJECT
public:
    enum Item { ActiveCallItem = 0, KeypadItem = 1 };

    // Takes both pages as its children.
    MRXDialPadBaseViewController(MRXActiveCallViewController *activeCall, DialPadViewController *keypad,
                                 MRXVoIPCallManager &calls, QWidget *parent = nullptr);

    void switchToAppropriateTab();
    void tabItemSelected(int tag);
    int selectedItem() const;

    MRXActiveCallViewController *activeCall() const { return activeCall_; }
    DialPadViewController *keypad() const { return keypad_; }
    MRXCustomButton *dialpadButton() const { return dialpadButton_; }
    MRXCustomButton *activeCallButton() const { return activeCallButton_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();
    void showSelectedPage();

    MRXActiveCallViewController *activeCall_;
    DialPadViewController *keypad_;
    MRXVoIPCallManager &calls_;
    QStackedWidget *tabViewCtrl_;
    QWidget *buttons_;
    MRXCustomButton *dialpadButton_;
    MRXCustomButton *activeCallButton_;
};

#pragma once

#include "ui/calls/KeyTones.h"

#include <QWidget>

class DialKeypad;
class MRXContactsManager;
class MRXRootScreen;
class OutgoingCallStarter;
class QLineEdit;
class QPushButton;

// The keypad of the dial-pad tab: a number field that takes typing and pasting as they are,
// twelve keys with their tones, backspace, clear-all and the call button with redial of the
// last number dialled.
class DialPadViewController : public QWidget {
    Q_OBJECT
public:
    DialPadViewController(OutgoingCallStarter &callStarter, MRXContactsManager &contacts, MRXRootScreen &rootScreen,
                          KeyTones keyTones, QWidget *parent = nullptr);

    void clickedDialPadButton(int tag);
    void clearCurrentCharacter();
    void clearAll();
    void call();

    const QString &dialedNumber() const { return dialedNumber_; }
    QLineEdit *dialTextField() const { return dialTextField_; }
    DialKeypad *keypad() const { return keypad_; }
    QPushButton *callButton() const { return callButton_; }
    QPushButton *clearButton() const { return clearButton_; }
    QPushButton *clearAllButton() const { return clearAllButton_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void controlTextDidChange(const QString &text);
    void clearSelectedText();
    void applyInputText();

    OutgoingCallStarter &callStarter_;
    MRXRootScreen &rootScreen_;
    MRXContactsManager &contacts_;
    KeyTones keyTones_;
    QString dialedNumber_;
    QLineEdit *dialTextField_;
    DialKeypad *keypad_;
    QPushButton *callButton_;
    QPushButton *clearButton_;
    QPushButton *clearAllButton_;
};

#pragma once

#include "ui/calls/KeyTones.h"

#include <QWidget>

class DTMFDialViewConyrollerDelegate;
class DialKeypad;
class QLabel;
class QPushButton;

// The in-call keypad: plays each key's tone, shows every key typed since it was made and hands
// each key to its delegate, which sends it as DTMF.
class DTMFDialViewController : public QWidget {
    Q_OBJECT
public:
    DTMFDialViewController(KeyTones keyTones, QWidget *parent = nullptr);

    void setDelegate(DTMFDialViewConyrollerDelegate *delegate) { delegate_ = delegate; }

    void clickedDialPadButton(int tag);
    void clickedEndCallButton();
    void clickedHideDTMFButton();

    const QString &existingString() const { return existingString_; }
    QLabel *dialedNumberField() const { return dialedNumberField_; }
    DialKeypad *keypad() const { return keypad_; }
    QPushButton *endCallButton() const { return endCallButton_; }
    QPushButton *hideButton() const { return hideButton_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    KeyTones keyTones_;
    DTMFDialViewConyrollerDelegate *delegate_ = nullptr;
    QString existingString_;
    QLabel *dialedNumberField_;
    DialKeypad *keypad_;
    QPushButton *endCallButton_;
    QPushButton *hideButton_;
};

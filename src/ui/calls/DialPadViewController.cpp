#include "ui/calls/DialPadViewController.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "services/Colors.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXRootScreen.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/KeypadCharacters.h"
#include "ui/calls/MRXCallCoordinatingController.h"
#include "ui/calls/OutgoingCallStarter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialPadViewController::DialPadViewController(OutgoingCallStarter &callStarter, MRXContactsManager &contacts,
                                             MRXRootScreen &rootScreen, KeyTones keyTones, QWidget *parent)
    : QWidget(parent)
    , callStarter_(callStarter)
    , rootScreen_(rootScreen)
    , contacts_(contacts)
    , keyTones_(std::move(keyTones))
    , dialTextField_(new QLineEdit(this))
    , keypad_(new DialKeypad(QStringLiteral("dialpad"), this))
    , callButton_(CallControls::answerButton(QStringLiteral("call_number"), QStringLiteral("callButton"), this))
    , clearButton_(CallControls::button(QStringLiteral("delete_digit_title"), QStringLiteral("clearButton"), this,
                                        QStringLiteral("delete_digit")))
    , clearAllButton_(CallControls::button(QStringLiteral("clear_number"), QStringLiteral("clearAllButton"), this))
{
    setObjectName(QStringLiteral("DialPadViewController"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    dialTextField_->setObjectName(QStringLiteral("dialTextField"));
    dialTextField_->setAccessibleName(StringTable::text(QStringLiteral("number_to_dial")));
    dialTextField_->setAlignment(Qt::AlignCenter);
    QFont fieldFont = dialTextField_->font();
    fieldFont.setPointSize(22);
    dialTextField_->setFont(fieldFont);
    QFont clearFont = clearButton_->font();
    clearFont.setPointSize(26);
    clearButton_->setFont(clearFont);
    clearButton_->setFlat(true);
    QPalette grey = clearButton_->palette();
    grey.setColor(QPalette::ButtonText, Colors::readableOn(Qt::gray, Qt::white));
    clearButton_->setPalette(grey);

    // Hidden while the field is empty, yet holding their room, so nothing moves with the first digit.
    for (QPushButton *clear : {clearButton_, clearAllButton_}) {
        QSizePolicy keepsRoom = clear->sizePolicy();
        keepsRoom.setRetainSizeWhenHidden(true);
        clear->setSizePolicy(keepsRoom);
    }

    auto *field = new QHBoxLayout;
    field->addWidget(clearAllButton_);
    field->addWidget(dialTextField_, 1);
    field->addWidget(clearButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(keypad_);
    layout->addWidget(callButton_, 0, Qt::AlignHCenter);
    layout->addStretch();
    setTabOrder(dialTextField_, callButton_);

    connect(keypad_, &DialKeypad::keyClicked, this, &DialPadViewController::clickedDialPadButton);
    connect(dialTextField_, &QLineEdit::textChanged, this, &DialPadViewController::controlTextDidChange);
    connect(dialTextField_, &QLineEdit::returnPressed, this, &DialPadViewController::call);
    connect(clearButton_, &QPushButton::clicked, this, &DialPadViewController::clearCurrentCharacter);
    connect(clearAllButton_, &QPushButton::clicked, this, &DialPadViewController::clearAll);
    connect(callButton_, &QPushButton::clicked, this, &DialPadViewController::call);
    applyInputText();
    setFocusProxy(dialTextField_);
}

void DialPadViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    dialTextField_->setFocus();
    clearSelectedText();
    keyTones_.keypadShown();
}

void DialPadViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    keyTones_.keypadHidden();
}

void DialPadViewController::clickedDialPadButton(int tag)
{
    const QString text = KeypadCharacters::getEquivalentCharacterFor(tag);
    keyTones_.playKey(text);
    dialedNumber_ += text;
    dialTextField_->setText(dialedNumber_);
    clearSelectedText();
    applyInputText();
}

void DialPadViewController::controlTextDidChange(const QString &text)
{
    dialedNumber_ = text;
    applyInputText();
}

void DialPadViewController::clearCurrentCharacter()
{
    APP_LOG_INFO(QStringLiteral("Clearing current char"));
    if (!dialedNumber_.isEmpty()) {
        // Deletes before the caret (or the selection), which stays where it was.
        dialTextField_->backspace();
    }
    applyInputText();
}

void DialPadViewController::clearAll()
{
    APP_LOG_INFO(QStringLiteral("Clearing all numbers"));
    if (!dialedNumber_.isEmpty()) {
        dialedNumber_.clear();
        dialTextField_->clear();
    }
    applyInputText();
}

void DialPadViewController::clearSelectedText()
{
    dialTextField_->deselect();
    dialTextField_->end(false);
}

void DialPadViewController::applyInputText()
{
    const bool empty = dialTextField_->text().isEmpty();
    clearButton_->setVisible(!empty);
    clearAllButton_->setVisible(!empty);
}

void DialPadViewController::call()
{
    const QString text = dialTextField_->text();
    APP_LOG_INFO(QStringLiteral("dialed number : %1").arg(text));
    if (text.isEmpty()) {
        const QString lastNumber = UserDefaults::value(MRXCallCoordinatingController::kLastDialedNumberKey).toString();
        if (!lastNumber.isEmpty()) {
            // Redial shows the number first; the next press dials it.
            dialTextField_->setText(lastNumber);
            applyInputText();
            clearSelectedText();
        } else {
            rootScreen_.showToastWithMessage(StringTable::text(QStringLiteral("cannot_call_empty_number")), false,
                                             MRXRootScreen::ToastPlain, 0);
        }
        return;
    }
    callStarter_.didInitiateCallToNumber(text, contacts_.getContactForExtension(text));
    clearAll();
}

void DialPadViewController::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1) {
        if (const int tag = DialKeypad::tagForCharacter(text.front())) {
            clickedDialPadButton(tag);
            dialTextField_->setFocus();
            return;
        }
    }
    if (event->key() == Qt::Key_Backspace) {
        clearCurrentCharacter();
        return;
    }
    QWidget::keyPressEvent(event);
}

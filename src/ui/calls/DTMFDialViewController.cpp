#include "ui/calls/DTMFDialViewController.h"

#include "base/Log.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/DTMFDialViewConyrollerDelegate.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/KeypadCharacters.h"
#include "ui/controls/MRXCustomButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

DTMFDialViewController::DTMFDialViewController(KeyTones keyTones, QWidget *parent)
    : QWidget(parent)
    , keyTones_(std::move(keyTones))
    , dialedNumberField_(
          CallControls::field(QStringLiteral("dialedNumberField"), QStringLiteral("accessible_dtmf_digits"), this, 15))
    , keypad_(new DialKeypad(QStringLiteral("dtmf"), this))
    , endCallButton_(CallControls::endCallButton(QStringLiteral("end_call"), QStringLiteral("dtmfEndCallButton"), this))
    , hideButton_(CallControls::topButton(QStringLiteral("hide_keypad"), QStringLiteral("dtmfHideButton"), this))
{
    setObjectName(QStringLiteral("DTMFDialViewController"));
    // Painted dark, not by a palette, for the same reason as the call screens.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hideButton_->setIcon(CallControls::image(QStringLiteral("call-hide-keypad")));
    hideButton_->setMinimumHeight(endCallButton_->minimumHeight());
    // The digits' line keeps its height before the first key.
    dialedNumberField_->setMinimumHeight(dialedNumberField_->fontMetrics().height());
    keypad_->layout()->setSpacing(6);
    keypad_->layout()->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(hideButton_, 1);
    buttons->addWidget(endCallButton_, 1);
    // Inside the call screen, whose margins it shares.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(dialedNumberField_);
    layout->addWidget(keypad_);
    layout->addLayout(buttons);

    connect(keypad_, &DialKeypad::keyClicked, this, &DTMFDialViewController::clickedDialPadButton);
    connect(endCallButton_, &QPushButton::clicked, this, &DTMFDialViewController::clickedEndCallButton);
    connect(hideButton_, &QPushButton::clicked, this, &DTMFDialViewController::clickedHideDTMFButton);
}

void DTMFDialViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CallControls::background());
}

void DTMFDialViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keyTones_.keypadShown();
}

void DTMFDialViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    keyTones_.keypadHidden();
}

void DTMFDialViewController::clickedDialPadButton(int tag)
{
    const QString text = KeypadCharacters::getEquivalentCharacterFor(tag);
    APP_LOG_INFO(QStringLiteral("DTMF : Clicked number %1").arg(text));
    keyTones_.playKey(text);
    existingString_ += text;
    dialedNumberField_->setText(existingString_);
    if (delegate_)
        delegate_->didTypeNumber(text);
}

void DTMFDialViewController::clickedEndCallButton()
{
    if (delegate_)
        delegate_->didEndCall();
}

void DTMFDialViewController::clickedHideDTMFButton()
{
    if (delegate_)
        delegate_->didMoveFromDTMF();
}

#include "ui/calls/DTMFDialViewController.h"

#include "base/Log.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/DTMFDialViewConyrollerDelegate.h"
#include "ui/calls/DialKeypad.h"
#include "ui/calls/KeypadCharacters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isKeyToneCharacter(const QString &text)
{
    return text.size() == 1 && (text.front().isDigit() || text == u'*' || text == u'#');
}

} // namespace

DTMFDialViewController::DTMFDialViewController(KeyTones keyTones, QWidget *parent)
    : QWidget(parent)
    , keyTones_(std::move(keyTones))
    , dialedNumberField_(
          CallControls::field(QStringLiteral("dialedNumberField"), QStringLiteral("accessible_dtmf_digits"), this, 20))
    , keypad_(new DialKeypad(QStringLiteral("dtmf"), this))
    , endCallButton_(CallControls::hangUpButton(QStringLiteral("end_call"), QStringLiteral("dtmfEndCallButton"), this))
    , hideButton_(CallControls::button(QStringLiteral("hide_keypad"), QStringLiteral("dtmfHideButton"), this))
{
    setObjectName(QStringLiteral("DTMFDialViewController"));
    // Painted dark, not by a palette, for the same reason as the call screens.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hideButton_);
    buttons->addWidget(endCallButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialedNumberField_);
    layout->addWidget(keypad_);
    layout->addLayout(buttons);

    connect(keypad_, &DialKeypad::keyClicked, this, &DTMFDialViewController::clickedDialPadButton);
    connect(endCallButton_, &QPushButton::clicked, this, &DTMFDialViewController::clickedEndCallButton);
    connect(hideButton_, &QPushButton::clicked, this, &DTMFDialViewController::clickedHideDTMFButton);
}

DTMFDialViewController::~DTMFDialViewController()
{
    if (audioReady_ && keyTones_.dropInstance)
        keyTones_.dropInstance();
}

void DTMFDialViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CallControls::background());
}

void DTMFDialViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!audioReady_ && keyTones_.initAudio)
        keyTones_.initAudio();
    audioReady_ = true;
}

void DTMFDialViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (audioReady_ && keyTones_.dropInstance)
        keyTones_.dropInstance();
    audioReady_ = false;
}

void DTMFDialViewController::clickedDialPadButton(int tag)
{
    const QString text = KeypadCharacters::getEquivalentCharacterFor(tag);
    APP_LOG_INFO(QStringLiteral("DTMF : Clicked number %1").arg(text));
    if (isKeyToneCharacter(text) && keyTones_.play)
        keyTones_.play(text);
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

#include "ui/calls/MRXDialPadBaseViewController.h"

#include "base/NotificationCenter.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/CallControls.h"
#include "ui/calls/DialPadViewController.h"
#include "ui/calls/MRXActiveCallViewController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MRXDialPadBaseViewController::MRXDialPadBaseViewController(MRXActiveCallViewController *activeCall,
                                                           DialPadViewController *keypad, MRXVoIPCallManager &calls,
                                                           QWidget *parent)
    : QWidget(parent)
    , activeCall_(activeCall)
    , keypad_(keypad)
    , calls_(calls)
    , tabViewCtrl_(new QStackedWidget(this))
    , buttons_(new QWidget(this))
    , dialpadButton_(CallControls::stripButton(QStringLiteral("tab_keypad"), QStringLiteral("dialpadButton"), buttons_))
    , activeCallButton_(
          CallControls::stripButton(QStringLiteral("tab_active_call"), QStringLiteral("activeCallButton"), buttons_))
{
    setObjectName(QStringLiteral("MRXDialPadBaseViewController"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    tabViewCtrl_->setObjectName(QStringLiteral("DialPadTabViewController"));
    tabViewCtrl_->insertWidget(ActiveCallItem, activeCall_);
    tabViewCtrl_->insertWidget(KeypadItem, keypad_);
    dialpadButton_->setProperty("tag", int(KeypadItem));
    activeCallButton_->setProperty("tag", int(ActiveCallItem));

    // Dark as the call above it.
    buttons_->setAutoFillBackground(true);
    QPalette dark = buttons_->palette();
    dark.setColor(QPalette::Window, CallControls::background());
    buttons_->setPalette(dark);
    auto *strip = new QHBoxLayout(buttons_);
    strip->setContentsMargins(8, 1, 8, 1);
    strip->setSpacing(8);
    strip->addWidget(activeCallButton_, 1);
    strip->addWidget(dialpadButton_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabViewCtrl_, 1);
    layout->addWidget(buttons_);

    connect(tabViewCtrl_, &QStackedWidget::currentChanged, this, &MRXDialPadBaseViewController::showSelectedPage);
    connect(dialpadButton_, &QPushButton::clicked, this, [this] { tabItemSelected(KeypadItem); });
    connect(activeCallButton_, &QPushButton::clicked, this, [this] { tabItemSelected(ActiveCallItem); });
    NotificationCenter::defaultCenter().addObserver(this, MRXActiveCallViewController::kEndMidCallScreenNotification,
                                                    [this](const Notification &) { switchToAppropriateTab(); });
    tabViewCtrl_->setCurrentIndex(KeypadItem);
    showSelectedPage();
    updateButtons();
}

void MRXDialPadBaseViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    switchToAppropriateTab();
}

void MRXDialPadBaseViewController::switchToAppropriateTab()
{
    if (calls_.doWeHaveAnyOngoingCall()) {
        tabViewCtrl_->setCurrentIndex(ActiveCallItem);
        activeCall_->showAnyOngoingCall();
    } else {
        tabViewCtrl_->setCurrentIndex(KeypadItem);
    }
    updateButtons();
    if (isVisible())
        tabViewCtrl_->currentWidget()->setFocus();
}

void MRXDialPadBaseViewController::tabItemSelected(int tag)
{
    tabViewCtrl_->setCurrentIndex(tag);
    tabViewCtrl_->currentWidget()->setFocus();
}

int MRXDialPadBaseViewController::selectedItem() const
{
    return tabViewCtrl_->currentIndex();
}

void MRXDialPadBaseViewController::showSelectedPage()
{
    const bool callInView = tabViewCtrl_->currentIndex() == ActiveCallItem;
    CallControls::showStripButtonSelected(activeCallButton_, QStringLiteral("call-handset"), callInView);
    CallControls::showStripButtonSelected(dialpadButton_, QStringLiteral("call-keypad"), !callInView);
}

void MRXDialPadBaseViewController::updateButtons()
{
    // The switch between the keypad and the call only means something during a call.
    buttons_->setVisible(calls_.doWeHaveAnyOngoingCall());
}

#include "ui/calls/MRXActiveCallViewController.h"

#include "base/NotificationCenter.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/MRXCallViewCoordinator.h"
#include "ui/calls/MRXMidCallViewController.h"

#include <QFocusEvent>
#include <QVBoxLayout>

MRXActiveCallViewController::MRXActiveCallViewController(MRXCallViewCoordinator &callViewCoordinator,
                                                         MRXVoIPCallManager &calls, QWidget *parent)
    : QWidget(parent)
    , callViewCoordinator_(callViewCoordinator)
    , calls_(calls)
{
    setObjectName(QStringLiteral("MRXActiveCallViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NotificationCenter::defaultCenter().addObserver(this, kEndMidCallScreenNotification,
                                                    [this](const Notification &) { removeCallView(); });
}

void MRXActiveCallViewController::showAnyOngoingCall()
{
    if (callView_ || !calls_.doWeHaveAnyConfirmedCall())
        return;
    callView_ = callViewCoordinator_.getCallView();
    if (!callView_)
        return;
    layout()->addWidget(callView_);
    callView_->show();
    callView_->setFocus();
}

void MRXActiveCallViewController::focusInEvent(QFocusEvent *event)
{
    // Handed on rather than by a focus proxy, which would make Tab skip the call's controls.
    QWidget::focusInEvent(event);
    if (callView_)
        callView_->setFocus(event->reason());
}

void MRXActiveCallViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!callView_ || !calls_.doWeHaveAnyConfirmedCall())
        return;
    // A transfer picker left open is closed when the user comes back to the call.
    if (auto *midCall = qobject_cast<MRXMidCallViewController *>(callViewCoordinator_.currentViewController()))
        midCall->removeCallTransferScreen();
}

void MRXActiveCallViewController::removeCallView()
{
    callViewCoordinator_.clearCurrentCallViewController();
    if (!callView_)
        return;
    callView_->hide();
    callView_->deleteLater();
    callView_ = nullptr;
}

#include "ui/calls/MRXCallCoordinatingController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "base/UserDefaults.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "platform/DesktopNotifier.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXRootScreen.h"
#include "ui/calls/ApplicationWindowAccess.h"
#include "ui/calls/CallFailureText.h"
#include "ui/calls/CallScreenHost.h"
#include "ui/calls/MRXCallCoordinatingControllerDelegate.h"
#include "ui/calls/RingTone.h"

namespace {

const QString kAnswerAction = QStringLiteral("answer");
const QString kIgnoreAction = QStringLiteral("ignore");
const QString kClickAction = QStringLiteral("default");
const QString kFailedPlacementId = QStringLiteral("-1");

enum CallState { Calling = 1, Incoming = 2, Early = 3, Connecting = 4, Confirmed = 5, Disconnected = 6 };

} // namespace

MRXCallCoordinatingController::MRXCallCoordinatingController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , deps_(std::move(dependencies))
{
    ringCheck_.setInterval(deps_.ringCheckInterval);
    connect(&ringCheck_, &QTimer::timeout, this, &MRXCallCoordinatingController::checkRingingCallIsListed);
    connect(&deps_.notifier, &DesktopNotifier::actionInvoked, this,
            &MRXCallCoordinatingController::notificationActionInvoked);
    // With no notification to answer from, a call ringing behind other windows shows the window.
    connect(&deps_.notifier, &DesktopNotifier::notShown, this, [this](const QString &callId) {
        if (callId == callNotification_)
            deps_.window.bringWindowToFront();
    });
    NotificationCenter::defaultCenter().addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                                                    [this](const Notification &) { reachabilityChanged(); });
}

MRXCallCoordinatingController::~MRXCallCoordinatingController()
{
    stopRinging();
}

void MRXCallCoordinatingController::presentCall(const MRXVoIPCallPtr &call)
{
    if (!call) {
        APP_LOG_WARN(QStringLiteral("This call is not possible. There might be a call already"));
        return;
    }
    APP_LOG_INFO(QStringLiteral("Received call from : %1 extension : %2")
                     .arg(call->getDisplayName(), call->getDisplayExtension()));
    if (call->state != Incoming)
        return;
    const UserPtr contact = deps_.contacts.getMeTheContactForVoIPCall(
        call->getDisplayName(), call->getDisplayExtension(), QStringLiteral("incoming"));
    ringingCallId_ = call->callId;
    activateApplicationWindow();
    postBackgroundNotificationIfNeeded(contact, call->getDisplayName(), call->callId);
    playRingTone();
    ringCheck_.start();
    proceedWithIncomingCall(contact);
}

void MRXCallCoordinatingController::activateApplicationWindow()
{
    // An application the user is not using is never pulled to the front.
    if (deps_.window.isApplicationActive())
        deps_.window.bringWindowToFront();
}

void MRXCallCoordinatingController::postBackgroundNotificationIfNeeded(const UserPtr &contact,
                                                                       const QString &displayName,
                                                                       const QString &callId)
{
    if (deps_.window.isWindowMain())
        return;
    removeDeliveredNotification();
    const QString name = (contact ? contact->displayName : displayName).trimmed();
    callNotification_ = callId;
    deps_.notifier.post(
        callId, QStringLiteral("Incoming Call"), name,
        {kClickAction, QString(), kAnswerAction, QStringLiteral("Answer"), kIgnoreAction, QStringLiteral("Ignore")});
    APP_LOG_INFO(QStringLiteral("Background notification posted for incoming call with user %1").arg(name));
}

void MRXCallCoordinatingController::playRingTone()
{
    const QString name = deps_.appManager.ringToneSelected();
    if (name.isEmpty())
        return;
    deps_.ringTone.playLooping(name);
}

void MRXCallCoordinatingController::proceedWithIncomingCall(const UserPtr &contact)
{
    if (contact && host_)
        host_->showIncomingCallScreenForContact(contact);
}

void MRXCallCoordinatingController::updateCall(const MRXVoIPCallPtr &call)
{
    if (!call)
        return;
    switch (call->state) {
    case Calling:
    case Early:
    case Connecting:
        deps_.calls.createCall(call);
        break;
    case Confirmed:
        deps_.calls.createCall(call);
        stopRinging();
        if (host_)
            host_->showCallConfirmedScreen();
        break;
    case Disconnected:
        callDisconnected(call);
        break;
    default:
        break;
    }
}

void MRXCallCoordinatingController::callDisconnected(const MRXVoIPCallPtr &call)
{
    if (call->causeStatusCode >= 400) {
        APP_LOG_ERROR(QStringLiteral("Call Ended with error code : %1 reason : %2")
                          .arg(call->causeStatusCode)
                          .arg(call->causeReason));
        showToast(CallFailureText::forStatus(call->causeStatusCode));
    } else if (call->callId == kFailedPlacementId) {
        showToast(StringTable::text(QStringLiteral("failed_to_make_call")));
    }
    stopRinging();
    if (deps_.callState.isMissedCall()) {
        if (const UserPtr entry = deps_.contacts.getMeTheContactForVoIPCall(
                call->getDisplayName(), call->getDisplayExtension(), QStringLiteral("missed")))
            deps_.contacts.saveContact(entry);
        deps_.callState.setIsMissedCall(false);
    }
    NotificationCenter::defaultCenter().post(kUpdateHistoryNotification);
    deps_.calls.removeCallWithCallId(call->callId);
    if (host_)
        host_->removeCallScreenForCall();
}

void MRXCallCoordinatingController::stopRinging()
{
    removeDeliveredNotification();
    stopTone();
    ringingCallId_.clear();
    ringCheck_.stop();
}

void MRXCallCoordinatingController::removeDeliveredNotification()
{
    if (callNotification_.isNull())
        return;
    deps_.notifier.withdraw(callNotification_);
    callNotification_.clear();
}

void MRXCallCoordinatingController::stopTone()
{
    if (deps_.ringTone.isPlaying())
        deps_.ringTone.stop();
}

void MRXCallCoordinatingController::notificationActionInvoked(const QString &callId, const QString &actionKey)
{
    removeDeliveredNotification();
    const MRXVoIPCallPtr call = deps_.calls.callWithCallId(callId);
    if (actionKey == kIgnoreAction) {
        // The call is recorded as missed when it ends; the tone stops then too.
        if (call) {
            call->denyCall();
            APP_LOG_INFO(QStringLiteral("User Denied Incoming Call"));
        }
        return;
    }
    if (actionKey == kAnswerAction) {
        APP_LOG_INFO(QStringLiteral("User clicked on Answer"));
        deps_.callState.setIsMissedCall(false);
        if (call) {
            call->answerCall();
            if (const UserPtr entry = deps_.contacts.getMeTheContactForVoIPCall(
                    call->getDisplayName(), call->getDisplayExtension(), QStringLiteral("incoming")))
                deps_.contacts.saveContact(entry);
            APP_LOG_INFO(QStringLiteral("User Answered Incoming Call"));
        }
    }
    deps_.window.bringWindowToFront();
}

void MRXCallCoordinatingController::initiateOutgoingCallWithContact(const UserPtr &contact, const QString &extension,
                                                                    const QString &)
{
    if (!contact && extension.isNull())
        return;
    auto entry = std::make_shared<User>();
    entry->extension = extension;
    entry->callType = QStringLiteral("outgoing");
    if (contact) {
        entry->displayName = contact->displayName;
        entry->avatarImage = contact->avatarImage;
        entry->avatarImageForCall = contact->avatarImageForCall;
        entry->contactSourceType = contact->contactSourceType;
    } else {
        entry->displayName = extension;
    }
    const QString number = StringUtilities::phoneNumberByRemovingSpecialCharacters(entry->extension);
    if (number.isNull()) {
        // An attempt with nothing to dial is still history.
        deps_.contacts.saveContact(entry);
        showToast(StringTable::text(QStringLiteral("dialed_number_not_valid")));
        return;
    }
    // The call list decides whether the call may start; the screen follows the placement, so a
    // refused start never shows one and leaves no history. The call's state reports are queued
    // and find the screen there. A bare number leaves the far end to name itself.
    const CallStartRefusal refusal = deps_.calls.makeCall(number, contact ? entry : nullptr);
    if (refusal != CallStartRefusal::None) {
        refuseCallStart(refusal);
        return;
    }
    deps_.contacts.saveContact(entry);
    UserDefaults::setValue(kLastDialedNumberKey, entry->extension);
    UserDefaults::sync();
    if (host_)
        host_->showOutgoingCallScreenForContact(entry, number);
}

void MRXCallCoordinatingController::refuseCallStart(CallStartRefusal refusal)
{
    const QString key = CallFailureText::keyForRefusal(refusal);
    if (key.isNull())
        return;
    APP_LOG_WARN(QStringLiteral("The call cannot start: %1").arg(key));
    showToast(StringTable::text(key));
}

void MRXCallCoordinatingController::transferCompletedWithToastMessage(const QString &message)
{
    QTimer::singleShot(deps_.transferToastDelay, this, [this, message] { showToast(message); });
}

void MRXCallCoordinatingController::shouldUpdateCallStatistics(const MRXCallStatistics &statistics)
{
    if (delegate_)
        delegate_->shouldUpdateCallStatistics(statistics);
}

void MRXCallCoordinatingController::shouldUpdateCallTime(const QString &callTime)
{
    if (delegate_)
        delegate_->shouldUpdateCallTime(callTime);
}

void MRXCallCoordinatingController::reachabilityChanged()
{
    const bool reachable = deps_.isNetworkReachable();
    APP_LOG_INFO(
        QStringLiteral("Call Coordinating controller : reachabilityChanged: , isReachable : %1").arg(reachable));
    if (reachable)
        return;
    endCallsLocally();
    stopRinging();
}

void MRXCallCoordinatingController::endCallsLocally()
{
    // Without a network the far end's end report may never come: every call ends here, with
    // its history, its screens and its statistics window, as if it had been hung up.
    const QList<MRXVoIPCallPtr> calls = deps_.calls.calls();
    for (const MRXVoIPCallPtr &call : calls) {
        call->hangUp();
        if (!deps_.calls.calls().contains(call))
            continue;
        call->state = Disconnected;
        callDisconnected(call);
    }
}

void MRXCallCoordinatingController::checkRingingCallIsListed()
{
    const MRXVoIPCallPtr call = deps_.calls.callWithCallId(ringingCallId_);
    if (call && call->state != Disconnected)
        return;
    APP_LOG_WARN(
        QStringLiteral("The ringing call %1 is gone without an end report; ringing stops").arg(ringingCallId_));
    stopRinging();
}

void MRXCallCoordinatingController::showToast(const QString &message)
{
    deps_.rootScreen.showToastWithMessage(message, false, MRXRootScreen::ToastPlain, 0);
}

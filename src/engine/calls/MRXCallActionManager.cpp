#include "engine/calls/MRXCallActionManager.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "engine/calls/StatisticsWindowFactory.h"
#include "services/MRXContactsManager.h"

MRXCallActionManager::MRXCallActionManager(MRXVoIPCallManager &calls, CallStateManager &callState,
                                           MRXContactsManager &contacts, QObject *parent)
    : QObject(parent)
    , calls_(calls)
    , callState_(callState)
    , contacts_(contacts)
{
    NotificationCenter::defaultCenter().addObserver(
        this, kClearStatisticsWindowNotification, [this](const Notification &) {
            QMetaObject::invokeMethod(
                this, [this] { clearStatisticsWindow(); }, Qt::QueuedConnection);
        });
}

void MRXCallActionManager::acceptCall()
{
    answerIncomingCall(&MRXCall::answerCall, QStringLiteral("No call exists to accept"));
}

void MRXCallActionManager::rejectCall()
{
    answerIncomingCall(&MRXCall::denyCall, QStringLiteral("No call exists to reject"));
}

void MRXCallActionManager::answerIncomingCall(void (MRXCall::*answer)(), const QString &noCallLine)
{
    const MRXVoIPCallPtr call = calls_.getCurrentCall();
    if (!call) {
        APP_LOG_ERROR(noCallLine);
        return;
    }
    ((*call).*answer)();
    if (const UserPtr entry = contacts_.getMeTheContactForVoIPCall(call->getDisplayName(), call->getDisplayExtension(),
                                                                   QStringLiteral("incoming")))
        contacts_.saveContact(entry);
    callState_.setIsMissedCall(false);
}

void MRXCallActionManager::dropCall()
{
    if (const MRXVoIPCallPtr call = calls_.getCurrentCall())
        call->hangUp();
    else
        APP_LOG_ERROR(QStringLiteral("No call exists to drop"));
}

void MRXCallActionManager::muteCall()
{
    if (const MRXVoIPCallPtr call = calls_.getCurrentCall())
        call->toggleMute();
    else
        APP_LOG_ERROR(QStringLiteral("No call exists to toggle Mute"));
}

void MRXCallActionManager::holdCall()
{
    if (const MRXVoIPCallPtr call = calls_.getCurrentCall())
        call->toggleHold();
    else
        APP_LOG_ERROR(QStringLiteral("No call exists to toggle Hold"));
}

void MRXCallActionManager::transferCallToNumber(const QString &number)
{
    if (const MRXVoIPCallPtr call = calls_.getCurrentCall())
        call->transferUnattended(number);
    else
        APP_LOG_ERROR(QStringLiteral("No call exists to transfer"));
}

void MRXCallActionManager::startGatheringStatisticsAndShowWindow(bool show)
{
    if (!show || !windowFactory_)
        return;
    if (!statsWindow_)
        statsWindow_ = windowFactory_->createStatisticsWindow();
    if (statsWindow_)
        statsWindow_->showAndRaise();
}

void MRXCallActionManager::clearStatisticsWindow()
{
    if (!statsWindow_)
        return;
    statsWindow_->close();
    statsWindow_.reset();
}

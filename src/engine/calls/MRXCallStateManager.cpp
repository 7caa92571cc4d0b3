#include "engine/calls/MRXCallStateManager.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"

namespace {

void logEventStart()
{
    APP_LOG_INFO(QStringLiteral("EMPTY LINE"));
    APP_LOG_INFO(QString());
}

} // namespace

MRXCallStateManager::MRXCallStateManager(MRXVoIPCallManager &calls, CallStateManager &callState)
    : calls_(calls)
    , callState_(callState)
{
}

bool MRXCallStateManager::didRecieveIncomingCall(const MRXCallPtr &call)
{
    logEventStart();
    if (!call)
        return true;
    callState_.setIsMissedCall(true);
    const MRXVoIPCallPtr listed = calls_.createCall(call);
    if (coordinator_)
        coordinator_->presentCall(listed);
    return true;
}

bool MRXCallStateManager::callStateChangedForCall(const MRXCallPtr &call)
{
    logEventStart();
    APP_LOG_INFO(QStringLiteral("call state:  %1").arg(call ? call->stateText : QString()));
    const MRXVoIPCallPtr listed = calls_.updateCallStateFromCall(call);
    if (!listed) {
        APP_LOG_ERROR(QStringLiteral("No existing call"));
        return true;
    }
    if (coordinator_)
        coordinator_->updateCall(listed);
    return true;
}

bool MRXCallStateManager::shouldUpdateCallStatistics(const MRXCallStatistics &statistics)
{
    if (coordinator_)
        coordinator_->shouldUpdateCallStatistics(statistics);
    return true;
}

bool MRXCallStateManager::shouldUpdateCallTime(const QString &callTime)
{
    if (coordinator_)
        coordinator_->shouldUpdateCallTime(callTime);
    return true;
}

bool MRXCallStateManager::didSucceedToTransferCall()
{
    if (coordinator_)
        coordinator_->transferCompletedWithToastMessage(StringTable::text(QStringLiteral("transfer_successful")));
    return true;
}

bool MRXCallStateManager::didFailToTransferCallWithError(const Error &)
{
    // The error itself is not shown.
    if (coordinator_)
        coordinator_->transferCompletedWithToastMessage(QStringLiteral("Transfer failed."));
    return true;
}

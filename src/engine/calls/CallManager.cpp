#include "engine/calls/CallManager.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "engine/calls/CallManagerProtocol.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/sip/SipCallInfo.h"
#include "engine/sip/SipCallOperations.h"

namespace {

QString callIdText(const CallInfoDictionary &info)
{
    return info.value(CallInfoKey::CallId).toString();
}

} // namespace

CallManager::CallManager(SipCallOperations &sip, CallStatisticsManager &statistics, QObject *parent)
    : QObject(parent)
    , sip_(sip)
    , statistics_(statistics)
{
}

void CallManager::createOrUpdateCallWithInfo(const CallInfoDictionary &info)
{
    if (!currentCall_) {
        currentCall_ = std::make_shared<MRXCall>();
        currentCall_->setCallManager(this);
    }
    MRXCall &call = *currentCall_;
    call.callId = callIdText(info);
    call.nearEndURI = info.value(CallInfoKey::LocalUri).toString();
    call.nearEndDisplayName = info.value(CallInfoKey::LocalContact).toString();
    call.farEndURI = info.value(CallInfoKey::RemoteUri).toString();
    call.farEndDisplayName = info.value(CallInfoKey::RemoteContact).toString();
    call.callIdString = info.value(CallInfoKey::CallIdString).toString();
    call.stateText = info.value(CallInfoKey::StateText).toString();
    call.state = info.value(CallInfoKey::State).toInt();
    call.causeStatusCode = info.value(CallInfoKey::LastStatusCode).toLongLong();
    call.causeReason = info.value(CallInfoKey::LastReason).toString();
}

MRXCallPtr CallManager::makeCall(const QString &number)
{
    // Not the "one call at a time" check (the call list makes it): this layer's one record
    // would lose track of the call it holds.
    if (currentCall_) {
        SIP_LOG_VERBOSE(QStringLiteral("Ingnoring Outgoing Call - Call object already exists"));
        return nullptr;
    }
    if (const std::optional<CallInfoDictionary> info = sip_.makeCall(number)) {
        createOrUpdateCallWithInfo(*info);
        return currentCall_;
    }
    // Reported after the caller has the record, as the state events of a live call are,
    // so whatever shows the placement goes away.
    const MRXCallPtr failed = failedPlacement();
    QMetaObject::invokeMethod(
        this, [this, failed] { reportStateChange(failed); }, Qt::QueuedConnection);
    return failed;
}

MRXCallPtr CallManager::failedPlacement()
{
    auto call = std::make_shared<MRXCall>();
    call->callId = QStringLiteral("-1");
    call->state = SipCallState::Disconnected;
    call->stateText = QStringLiteral("DISCONNCTD");
    call->causeReason = StringTable::text(QStringLiteral("failed_to_make_call"));
    call->setCallManager(this);
    return call;
}

bool CallManager::didRecieveIncomingCall(const CallInfoDictionary &info)
{
    if (currentCall_) {
        SIP_LOG_VERBOSE(QStringLiteral("Declining incoming call %1 - a call already exists").arg(callIdText(info)));
        if (const std::optional<int> id = sipCallId(callIdText(info)))
            sip_.denyCall(*id);
        return true;
    }
    createOrUpdateCallWithInfo(info);
    currentCall_->state = 2;
    const MRXCallPtr call = currentCall_;
    if (delegate_)
        delegate_->didRecieveIncomingCall(call);
    return true;
}

bool CallManager::callStateChangedForCall(const CallInfoDictionary &info)
{
    // Also drops the events of a declined second call.
    if (!currentCall_ || callIdText(info) != currentCall_->callId)
        return true;
    createOrUpdateCallWithInfo(info);
    const MRXCallPtr call = currentCall_;
    reportStateChange(call);
    // The delegate may have ended the call meanwhile.
    if (currentCall_ != call)
        return true;
    if (call->state == SipCallState::Disconnected) {
        statistics_.stopCapturingStatisticsForCall(call->callId);
        currentCall_.reset();
    } else if (call->state == SipCallState::Confirmed) {
        statistics_.startCapturingStatisticsForCall(call->callId);
    }
    return true;
}

bool CallManager::onCallMediaStateChanged()
{
    return true;
}

bool CallManager::didSucceedToTransferCall()
{
    if (delegate_)
        delegate_->didSucceedToTransferCall();
    return true;
}

bool CallManager::didFailToTransferCallWithError(const Error &error)
{
    if (delegate_)
        delegate_->didFailToTransferCallWithError(error);
    return true;
}

void CallManager::answerCallForCallID(const QString &callId)
{
    if (const std::optional<int> id = sipCallId(callId))
        sip_.answerCall(*id);
}

void CallManager::denyCallForCallID(const QString &callId)
{
    if (const std::optional<int> id = sipCallId(callId))
        sip_.denyCall(*id);
    if (const MRXCallPtr call = takeCurrentCallIfId(callId))
        reportStateChange(call);
}

void CallManager::hangUpForCallID(const QString &callId)
{
    if (const std::optional<int> id = sipCallId(callId)) {
        sip_.hangUpCall(*id);
        sip_.stopTransmittingMediaForCall(*id);
    }
    if (const MRXCallPtr call = takeCurrentCallIfId(callId)) {
        statistics_.stopCapturingStatisticsForCall(call->callId);
        reportStateChange(call);
    }
}

MRXCallPtr CallManager::takeCurrentCallIfId(const QString &callId)
{
    if (!currentCall_ || currentCall_->callId != callId)
        return nullptr;
    MRXCallPtr call = std::move(currentCall_);
    call->state = SipCallState::Disconnected;
    return call;
}

bool CallManager::holdCallForCallID(const QString &callId)
{
    return passDown(callId, &SipCallOperations::holdCall);
}

bool CallManager::unholdCallForCallID(const QString &callId)
{
    return passDown(callId, &SipCallOperations::unholdCall);
}

bool CallManager::muteCallForCallID(const QString &callId)
{
    return passDown(callId, &SipCallOperations::muteCall);
}

bool CallManager::unmuteCallForCallID(const QString &callId)
{
    return passDown(callId, &SipCallOperations::unmuteCall);
}

bool CallManager::passDown(const QString &callId, bool (SipCallOperations::*operation)(int))
{
    const std::optional<int> id = sipCallId(callId);
    return id && (sip_.*operation)(*id);
}

void CallManager::sendDTMFForCallID(const QString &callId, const QString &digits)
{
    if (const std::optional<int> id = sipCallId(callId))
        sip_.sendDTMF(digits, *id);
}

void CallManager::transferUnattendedForCall(const QString &callId, const QString &destination)
{
    if (const std::optional<int> id = sipCallId(callId))
        sip_.transferUnattendedForCall(*id, destination);
}

void CallManager::reportStateChange(const MRXCallPtr &call)
{
    if (delegate_)
        delegate_->callStateChangedForCall(call);
}

std::optional<int> CallManager::sipCallId(const QString &callId)
{
    bool isNumber = false;
    const int id = callId.toInt(&isNumber);
    if (!isNumber) {
        MRX_LOG(LogFlagWarning, LogContextSip, QStringLiteral("No call with id \"%1\"").arg(callId));
        return std::nullopt;
    }
    return id;
}

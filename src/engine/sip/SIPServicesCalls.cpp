#include "engine/sip/SIPServicesCalls.h"

#include "base/Log.h"
#include "engine/sip/CallCoreListener.h"
#include "engine/sip/CallStatisticsFormatter.h"
#include "engine/sip/CallStatisticsReader.h"
#include "engine/sip/SIPServicesCall.h"
#include "engine/sip/SipCallAddress.h"
#include "engine/sip/SipCallAudio.h"

#include <QMetaObject>
#include <QTimer>

#include <linphone/misc.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The calls' audio is played and captured 1.5 times louder.
const float kGainDb = static_cast<float>(20.0 * std::log10(1.5));
// How soon digits waiting behind a DTMF sequence try again; the library sends a digit every 200 ms.
constexpr std::chrono::milliseconds kDtmfRetryInterval{50};

// Never reused within the process, so a late event of an ended call cannot reach a newer one.
int nextCallId()
{
    static int lastCallId = 0;
    return ++lastCallId;
}

QString stateName(linphone::Call::State state)
{
    return QString::fromUtf8(linphone_call_state_to_string(static_cast<LinphoneCallState>(state)));
}

// What a refused request is logged with: the state that refused it.
QString stateName(const std::shared_ptr<linphone::Call> &call)
{
    return QStringLiteral("refused in %1").arg(stateName(call->getState()));
}

} // namespace

SIPServicesCalls::SIPServicesCalls(QObject *parent)
    : QObject(parent)
{
}

SIPServicesCalls::~SIPServicesCalls()
{
    delegate_ = nullptr;
    if (core_)
        sipCoreStopping();
}

void SIPServicesCalls::sipCoreStarted(const std::shared_ptr<linphone::Core> &core)
{
    if (core_)
        sipCoreStopping();
    core_ = core;
    listener_ = std::make_shared<CallCoreListener>();
    listener_->callStateChanged = [this](const auto &call, auto state) { callStateChanged(call, state); };
    listener_->transferStateChanged = [this](const auto &call, auto state) { transferStateChanged(call, state); };
    core_->addListener(listener_);
    core_->setUseRfc2833ForDtmf(true);
    core_->setUseInfoForDtmf(false);
    core_->setPlaybackGainDb(kGainDb);
    core_->setMicGainDb(kGainDb);
}

void SIPServicesCalls::sipCoreStopping()
{
    if (!core_)
        return;
    core_->removeListener(listener_);
    // The calls go with the core: whoever still holds one hears that it ended.
    for (const auto &[callId, record] : calls_) {
        if (!record->endReported() && !record->isUntracked()) {
            const auto info = record->info(SipCallState::Disconnected);
            deliver([info](SIPServiceCallDelegate &delegate) { delegate.callStateChangedForCall(info); });
        }
    }
    calls_.clear();
    refusedCalls_.clear();
    listener_.reset();
    core_.reset();
}

std::optional<CallInfoDictionary> SIPServicesCalls::makeCall(const QString &number)
{
    // Not the "signed in" check (the connection manager answers it before this): the library
    // cannot place a call without a core and an account.
    if (!core_ || !core_->getDefaultAccount()) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to make call : no account"));
        return std::nullopt;
    }
    const auto address = SipCallAddress::forNumber(number, domain_);
    if (!address) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to make call : no SIP address for the number \"%1\"").arg(number));
        return std::nullopt;
    }
    const int callId = nextCallId();
    placingCallId_ = callId;
    auto params = core_->createCallParams(nullptr);
    params->enableVideo(false);
    const auto call = core_->inviteAddressWithParams(address, params);
    placingCallId_.reset();
    const auto record = find(callId);
    const auto state = call ? CallStateMapper::stateFor(call->getState()) : std::nullopt;
    if (!record || !call || state == SipCallState::Disconnected) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to make call : the call could not be started"));
        calls_.erase(callId);
        return std::nullopt;
    }
    return record->info(state.value_or(SipCallState::Calling));
}

void SIPServicesCalls::answerCall(int callId)
{
    const auto record = find(callId);
    if (!record)
        return;
    prepareCallAudio();
    if (record->call()->accept() != 0)
        SIP_LOG_VERBOSE(QStringLiteral("Failed to answer call : %1").arg(stateName(record->call())));
}

void SIPServicesCalls::hangUpCall(int callId)
{
    const auto record = find(callId);
    if (!record)
        return;
    record->setHangUpRequested();
    if (record->call()->terminate() != 0)
        SIP_LOG_VERBOSE(QStringLiteral("Failed to hangup call : %1").arg(stateName(record->call())));
}

void SIPServicesCalls::denyCall(int callId)
{
    const auto record = find(callId);
    if (!record)
        return;
    const auto &call = record->call();
    const auto state = call->getState();
    // An unanswered call is declined with 603; one already answered can only be hung up.
    const bool ringing
        = state == linphone::Call::State::IncomingReceived || state == linphone::Call::State::IncomingEarlyMedia;
    record->setHangUpRequested();
    const auto status = ringing ? call->decline(linphone::Reason::Declined) : call->terminate();
    if (status != 0)
        SIP_LOG_VERBOSE(QStringLiteral("Failed to deny call : %1").arg(stateName(call)));
}

bool SIPServicesCalls::holdCall(int callId)
{
    return setOnHold(callId, true);
}

bool SIPServicesCalls::unholdCall(int callId)
{
    return setOnHold(callId, false);
}

bool SIPServicesCalls::setOnHold(int callId, bool onHold)
{
    const auto record = find(callId);
    if (!record)
        return false;
    const QString action = onHold ? QStringLiteral("hold") : QStringLiteral("unhold");
    if (record->isEndingOrEnded()) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to %1 call : %2").arg(action, stateName(record->call())));
        return false;
    }
    return record->runInDialog([this, call = record->call(), onHold, action] {
        if (!onHold)
            prepareCallAudio();
        if ((onHold ? call->pause() : call->resume()) != 0) {
            SIP_LOG_VERBOSE(QStringLiteral("Failed to %1 call : %2").arg(action, stateName(call)));
            return false;
        }
        return true;
    });
}

bool SIPServicesCalls::muteCall(int callId)
{
    return setMicrophoneMuted(callId, true);
}

bool SIPServicesCalls::unmuteCall(int callId)
{
    return setMicrophoneMuted(callId, false);
}

bool SIPServicesCalls::setMicrophoneMuted(int callId, bool muted)
{
    const QString action = muted ? QStringLiteral("mute") : QStringLiteral("unmute");
    const auto record = find(callId);
    if (!record) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to %1 call, As call was not found").arg(action));
        return false;
    }
    if (!record->hasAudioMedia()) {
        SIP_LOG_VERBOSE(QStringLiteral("Failed to %1 call, As no Audiomedia was found").arg(action));
        return false;
    }
    record->call()->setMicrophoneMuted(muted);
    record->setMuted(muted);
    return true;
}

void SIPServicesCalls::sendDTMF(const QString &digits, int callId)
{
    const auto record = find(callId);
    if (!record || digits.isEmpty())
        return;
    // Digits asked for while the library still sends earlier ones wait behind them.
    const bool waiting = !record->pendingDtmf().isEmpty();
    record->appendPendingDtmf(digits);
    if (!waiting)
        sendPendingDtmf(callId);
}

void SIPServicesCalls::sendPendingDtmf(int callId)
{
    const auto record = find(callId);
    if (!record)
        return;
    // The library sends one sequence at a time and refuses another while it runs.
    constexpr int kSequenceInProgress = -2;
    const int status = record->call()->sendDtmfs(record->pendingDtmf().toStdString());
    if (status == kSequenceInProgress) {
        QTimer::singleShot(kDtmfRetryInterval, this, [this, callId] { sendPendingDtmf(callId); });
        return;
    }
    if (status != 0)
        SIP_LOG_VERBOSE(QStringLiteral("Failed to send DTMF : %1").arg(stateName(record->call())));
    record->clearPendingDtmf();
}

void SIPServicesCalls::transferUnattendedForCall(int callId, const QString &destination)
{
    const auto record = find(callId);
    if (!record)
        return;
    const auto target = SipCallAddress::forTransferTarget(destination, domain_);
    if (!target) {
        SIP_LOG_VERBOSE(
            QStringLiteral("Failed to transfer call : no number in the destination \"%1\"").arg(destination));
        reportTransferFailure(0, QStringLiteral("Invalid transfer destination"));
        return;
    }
    SIPServicesCall *transferred = record.get();
    record->runInDialog([this, transferred, target] {
        if (transferred->call()->transferTo(target) != 0) {
            SIP_LOG_VERBOSE(QStringLiteral("Failed to transfer call : %1").arg(stateName(transferred->call())));
            reportTransferFailure(0, QStringLiteral("Transfer could not be sent"));
            return false;
        }
        transferred->setReferPending(true);
        return true;
    });
}

std::optional<CallStatisticsDictionary> SIPServicesCalls::getCallStatisticsForCall(int callId)
{
    const auto record = find(callId);
    if (!record)
        return std::nullopt;
    auto counters = CallStatisticsReader::read(record->call());
    if (!counters)
        return CallStatisticsDictionary{};
    counters->callTimeSeconds = record->secondsSinceConfirmed();
    return CallStatisticsFormatter::dictionary(*counters);
}

void SIPServicesCalls::stopTransmittingMediaForCall(int callId)
{
    setMediaTransmitted(callId, false);
}

void SIPServicesCalls::startTransmittingMediaForCall(int callId)
{
    setMediaTransmitted(callId, true);
}

void SIPServicesCalls::setMediaTransmitted(int callId, bool transmitted)
{
    const auto record = find(callId);
    if (!record)
        return;
    // A call that is ending has released its streams; touching them crashes the library.
    if (!record->hasAudioMedia()) {
        SIP_LOG_VERBOSE(QStringLiteral("%1TransmittingMedia failed : Media count : 0")
                            .arg(transmitted ? QStringLiteral("start") : QStringLiteral("stop")));
        return;
    }
    record->call()->setSpeakerMuted(!transmitted);
    // A microphone the user muted stays muted.
    if (!record->muted())
        record->call()->setMicrophoneMuted(!transmitted);
}

std::shared_ptr<SIPServicesCall> SIPServicesCalls::find(int callId) const
{
    const auto found = calls_.find(callId);
    return found == calls_.end() ? nullptr : found->second;
}

std::shared_ptr<SIPServicesCall> SIPServicesCalls::recordFor(const std::shared_ptr<linphone::Call> &call)
{
    for (const auto &[callId, record] : calls_) {
        if (record->call() == call)
            return record;
    }
    const bool outgoing = call->getDir() == linphone::Call::Dir::Outgoing;
    const bool placing = placingCallId_ && outgoing;
    const int callId = placing ? *placingCallId_ : nextCallId();
    auto record = calls_[callId] = std::make_shared<SIPServicesCall>(callId, call);
    if (outgoing && !placing)
        hangUpUntracked(record);
    return record;
}

void SIPServicesCalls::hangUpUntracked(const std::shared_ptr<SIPServicesCall> &record)
{
    SIP_LOG_VERBOSE(QStringLiteral("Hanging up a call the SIP library started by itself to %1")
                        .arg(QString::fromStdString(record->call()->getRemoteAddress()->asStringUriOnly())));
    record->setUntracked();
    record->setHangUpRequested();
    // Not from inside the library's callback that announced the call.
    QMetaObject::invokeMethod(
        this, [call = record->call()] { call->terminate(); }, Qt::QueuedConnection);
}

void SIPServicesCalls::callStateChanged(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state)
{
    if (refusedArrival(call, state))
        return;
    const auto record = recordFor(call);
    using S = linphone::Call::State;
    if (record->isUntracked()) {
        if (state == S::Released)
            calls_.erase(record->callId());
        return;
    }
    switch (state) {
    case S::IncomingReceived:
    case S::OutgoingInit:
    case S::OutgoingRinging:
        if (audio_)
            audio_->callSettingUp();
        break;
    // The library starts the call's audio right after these.
    case S::OutgoingEarlyMedia:
    case S::Connected:
    case S::UpdatedByRemote:
        prepareCallAudio();
        break;
    case S::Released:
        calls_.erase(record->callId());
        return;
    case S::End:
    case S::Error:
        record->dropPendingRequests();
        break;
    case S::StreamsRunning:
        // New media after a re-INVITE: a muted microphone stays muted.
        if (record->muted())
            call->setMicrophoneMuted(true);
        [[fallthrough]];
    case S::Paused:
    case S::PausedByRemote:
        deliver([](SIPServiceCallDelegate &delegate) { delegate.onCallMediaStateChanged(); });
        break;
    default:
        break;
    }
    if (const auto reported = record->stateToReport(state)) {
        const auto info = record->info(*reported);
        if (*reported == SipCallState::Incoming)
            deliver([info](SIPServiceCallDelegate &delegate) { delegate.didRecieveIncomingCall(info); });
        else
            deliver([info](SIPServiceCallDelegate &delegate) { delegate.callStateChangedForCall(info); });
    }
    runPendingRequestsLater(record->callId());
}

bool SIPServicesCalls::refusedArrival(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state)
{
    const auto refused = std::find(refusedCalls_.begin(), refusedCalls_.end(), call);
    if (refused != refusedCalls_.end()) {
        if (state == linphone::Call::State::Released)
            refusedCalls_.erase(refused);
        return true;
    }
    if (state != linphone::Call::State::IncomingReceived)
        return false;
    const auto params = call->getRemoteParams();
    const QString via = params ? QString::fromStdString(params->getCustomHeader("Via")) : QString();
    if (outboundProxy_.sentBy(via))
        return false;
    SIP_LOG_VERBOSE(
        QStringLiteral("Incoming call refused: it did not come through the outbound proxy (Via: %1)").arg(via));
    refusedCalls_.push_back(call);
    call->decline(linphone::Reason::Forbidden);
    return true;
}

void SIPServicesCalls::transferStateChanged(const std::shared_ptr<linphone::Call> &call, linphone::Call::State state)
{
    const auto record = recordFor(call);
    SIP_LOG_VERBOSE(QStringLiteral("Transfer Status - %1").arg(stateName(state)));
    using S = linphone::Call::State;
    switch (state) {
    case S::OutgoingInit:
        return;
    case S::Connected:
        record->setReferPending(false);
        deliver([](SIPServiceCallDelegate &delegate) { delegate.didSucceedToTransferCall(); });
        break;
    case S::Error: {
        record->setReferPending(false);
        const auto target = call->getTransferTargetCall();
        const auto errorInfo = target ? target->getErrorInfo() : nullptr;
        const int code = errorInfo ? errorInfo->getProtocolCode() : 0;
        const QString phrase = errorInfo ? QString::fromStdString(errorInfo->getPhrase()) : QString();
        reportTransferFailure(code, phrase.isEmpty() ? QStringLiteral("Transfer failed") : phrase);
        break;
    }
    default:
        // The far end took the REFER and reports progress: the dialog is free again.
        record->setReferPending(false);
        break;
    }
    runPendingRequestsLater(record->callId());
}

void SIPServicesCalls::runPendingRequestsLater(int callId)
{
    // Not from inside the library's callback: it still has to finish the transaction (send the ACK).
    QMetaObject::invokeMethod(
        this,
        [this, callId] {
            if (const auto record = find(callId))
                record->runPendingRequests();
        },
        Qt::QueuedConnection);
}

void SIPServicesCalls::reportTransferFailure(int code, const QString &description)
{
    const Error error{kSipErrorDomain, code, description, {}};
    deliver([error](SIPServiceCallDelegate &delegate) { delegate.didFailToTransferCallWithError(error); });
}

void SIPServicesCalls::prepareCallAudio()
{
    if (audio_)
        audio_->prepareCallAudio();
}

void SIPServicesCalls::deliver(std::function<void(SIPServiceCallDelegate &)> event)
{
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            if (delegate_)
                event(*delegate_);
        },
        Qt::QueuedConnection);
}

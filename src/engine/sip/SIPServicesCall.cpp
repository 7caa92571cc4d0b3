#include "engine/sip/SIPServicesCall.h"

#include <linphone/misc.h>

namespace {

QString text(const std::string &value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QString addressText(const std::shared_ptr<const linphone::Address> &address)
{
    return address ? text(address->asString()) : QString();
}

} // namespace

SIPServicesCall::SIPServicesCall(int callId, std::shared_ptr<linphone::Call> call)
    : callId_(callId)
    , call_(std::move(call))
{
}

bool SIPServicesCall::hasAudioMedia() const
{
    using S = linphone::Call::State;
    switch (call_->getState()) {
    case S::OutgoingEarlyMedia:
    case S::IncomingEarlyMedia:
    case S::Connected:
    case S::StreamsRunning:
    case S::Pausing:
    case S::Paused:
    case S::PausedByRemote:
    case S::Resuming:
    case S::Updating:
    case S::UpdatedByRemote:
        return true;
    default:
        return false;
    }
}

std::optional<SipCallState::State> SIPServicesCall::stateToReport(linphone::Call::State state)
{
    const auto mapped = CallStateMapper::stateFor(state);
    if (!mapped || endReported() || mapped == lastReported_)
        return std::nullopt;
    if (*mapped == SipCallState::Confirmed) {
        if (wasConfirmed())
            return std::nullopt;
        sinceConfirmed_.start();
    }
    lastReported_ = mapped;
    lastReportedFrom_ = state;
    return mapped;
}

qint64 SIPServicesCall::secondsSinceConfirmed() const
{
    return wasConfirmed() ? sinceConfirmed_.elapsed() / 1000 : 0;
}

CallInfoDictionary SIPServicesCall::info(SipCallState::State state) const
{
    const auto log = call_->getCallLog();
    const bool outgoing = call_->getDir() == linphone::Call::Dir::Outgoing;
    const auto localAddress = log ? (outgoing ? log->getFromAddress() : log->getToAddress()) : nullptr;
    QString localContact;
    if (const auto core = call_->getCore()) {
        const auto account = core->getDefaultAccount();
        const auto contact = account ? account->getContactAddress() : nullptr;
        localContact = contact ? addressText(contact) : text(core->getPrimaryContact());
    }

    int code = 0;
    QString reason;
    switch (state) {
    case SipCallState::Early:
        code = lastReportedFrom_ == linphone::Call::State::OutgoingRinging ? 180 : 183;
        reason = code == 180 ? QStringLiteral("Ringing") : QStringLiteral("Session Progress");
        break;
    case SipCallState::Confirmed:
        code = 200;
        reason = QStringLiteral("OK");
        break;
    case SipCallState::Disconnected:
        statusOfEnd(&code, &reason);
        break;
    default:
        break;
    }

    return CallInfoDictionary{
        {CallInfoKey::CallId, callId_},
        {CallInfoKey::LocalUri, addressText(localAddress)},
        {CallInfoKey::LocalContact, localContact},
        {CallInfoKey::RemoteUri, addressText(call_->getRemoteAddress())},
        {CallInfoKey::RemoteContact, text(call_->getRemoteContact())},
        {CallInfoKey::CallIdString, log ? text(log->getCallId()) : QString()},
        {CallInfoKey::StateText, SipCallState::text(state)},
        {CallInfoKey::State, static_cast<int>(state)},
        {CallInfoKey::LastStatusCode, code},
        {CallInfoKey::LastReason, reason},
    };
}

void SIPServicesCall::statusOfEnd(int *code, QString *reason) const
{
    const auto errorInfo = call_->getErrorInfo();
    const linphone::Reason why = errorInfo ? errorInfo->getReason() : call_->getReason();
    // A caller that gives up before we answer or decline cancels the call.
    if (call_->getDir() == linphone::Call::Dir::Incoming && !wasConfirmed() && why != linphone::Reason::Declined) {
        *code = 487;
        *reason = QStringLiteral("Request Terminated");
        return;
    }
    if (why == linphone::Reason::None) {
        *code = 200;
        *reason = QStringLiteral("Normal call clearing");
        return;
    }
    const int protocolCode = errorInfo ? errorInfo->getProtocolCode() : 0;
    if (protocolCode > 0) {
        *code = protocolCode;
        *reason = text(errorInfo->getPhrase());
        return;
    }
    // No SIP answer arrived (time-out, unreachable): the code the library derives from its reason.
    const auto cReason = static_cast<LinphoneReason>(why);
    *code = linphone_reason_to_error_code(cReason);
    *reason = QString::fromUtf8(linphone_reason_to_string(cReason));
}

bool SIPServicesCall::runInDialog(std::function<bool()> request)
{
    if (inDialogRequestPending()) {
        pending_.push_back(std::move(request));
        return true;
    }
    return request();
}

void SIPServicesCall::runPendingRequests()
{
    while (!pending_.empty() && !inDialogRequestPending()) {
        auto request = std::move(pending_.front());
        pending_.pop_front();
        request();
    }
}

bool SIPServicesCall::isEndingOrEnded() const
{
    using S = linphone::Call::State;
    const auto state = call_->getState();
    return hangUpRequested_ || endReported() || state == S::End || state == S::Error || state == S::Released;
}

bool SIPServicesCall::inDialogRequestPending() const
{
    if (referPending_)
        return true;
    using S = linphone::Call::State;
    switch (call_->getState()) {
    case S::Connected:
    case S::StreamsRunning:
    case S::Paused:
    case S::PausedByRemote:
        return false;
    default:
        return true;
    }
}

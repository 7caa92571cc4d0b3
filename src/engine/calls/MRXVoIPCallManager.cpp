#include "engine/calls/MRXVoIPCallManager.h"

#include "base/Log.h"
#include "engine/sip/SipCallInfo.h"

namespace {

// "*" any run of characters, "?" any one character, everything else itself.
bool matchesPattern(QStringView text, QStringView pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype starMatch = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            starMatch = t;
        } else if (starAt >= 0) {
            p = starAt + 1;
            t = ++starMatch;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// A record the SIP layer holds a call for; a failed placement has none.
bool isLiveCall(const MRXCallPtr &call)
{
    if (!call)
        return false;
    bool isNumber = false;
    const int id = call->callId.toInt(&isNumber);
    return isNumber && id >= 0;
}

} // namespace

MRXVoIPCallManager::MRXVoIPCallManager(CallPlacer placeCall, SignInRefusal signInRefusal)
    : placeCall_(std::move(placeCall))
    , signInRefusal_(std::move(signInRefusal))
{
}

MRXVoIPCallPtr MRXVoIPCallManager::createCall(const MRXCallPtr &call)
{
    if (!call || !isNewCallAllowed())
        return nullptr;
    auto voipCall = std::make_shared<MRXVoIPCall>(*call);
    calls_.append(voipCall);
    logCalls();
    return voipCall;
}

void MRXVoIPCallManager::removeCallWithCallId(const QString &callId)
{
    APP_LOG_INFO(QStringLiteral("Call Id to Remove : %1").arg(callId));
    if (const MRXVoIPCallPtr call = callWithCallId(callId))
        calls_.removeOne(call);
    logCalls();
}

MRXVoIPCallPtr MRXVoIPCallManager::callWithCallId(const QString &callId) const
{
    if (callId.isNull())
        return nullptr;
    for (const MRXVoIPCallPtr &call : calls_)
        if (matchesPattern(call->callId, callId))
            return call;
    return nullptr;
}

MRXVoIPCallPtr MRXVoIPCallManager::updateCallStateFromCall(const MRXCallPtr &call)
{
    if (!call)
        return nullptr;
    if (const MRXVoIPCallPtr listed = callWithCallId(call->callId)) {
        listed->state = call->state;
        listed->stateText = call->stateText;
        listed->causeReason = call->causeReason;
        listed->causeStatusCode = call->causeStatusCode;
        return listed;
    }
    auto voipCall = std::make_shared<MRXVoIPCall>(*call);
    calls_.append(voipCall);
    return voipCall;
}

CallStartRefusal MRXVoIPCallManager::refusalForNewCall() const
{
    if (!isNewCallAllowed())
        return CallStartRefusal::CallPresent;
    return signInRefusal_ ? signInRefusal_() : CallStartRefusal::None;
}

CallStartRefusal MRXVoIPCallManager::makeCall(const QString &number, const UserPtr &chosenEntry)
{
    APP_LOG_INFO(QString());
    if (number.isEmpty()) {
        APP_LOG_ERROR(QStringLiteral("Invalid or No extension to call %1").arg(number));
        return CallStartRefusal::InvalidNumber;
    }
    if (const CallStartRefusal refusal = refusalForNewCall(); refusal != CallStartRefusal::None)
        return refusal;
    APP_LOG_INFO(QStringLiteral("Make Call to %1").arg(number));
    const MRXCallPtr call = placeCall_(number);
    // The call manager keeps one call record and places nothing while it holds one this list
    // no longer shows (a call whose end was not reported yet).
    if (!call)
        return CallStartRefusal::CallPresent;
    // A placement without a live call is reported as ended by the call manager;
    // listing it would block every later call.
    if (isLiveCall(call)) {
        auto voipCall = std::make_shared<MRXVoIPCall>(*call);
        voipCall->chosenEntry = chosenEntry;
        calls_.append(voipCall);
    }
    return CallStartRefusal::None;
}

void MRXVoIPCallManager::endAllCalls()
{
    // Hanging up reports the end at once, which removes the call from the list.
    const QList<MRXVoIPCallPtr> calls = calls_;
    for (const MRXVoIPCallPtr &call : calls)
        call->hangUp();
}

bool MRXVoIPCallManager::doWeHaveAnyConfirmedCall() const
{
    const MRXVoIPCallPtr call = getCurrentCall();
    return call && call->state == SipCallState::Confirmed;
}

void MRXVoIPCallManager::logCalls() const
{
    QStringList ids;
    for (const MRXVoIPCallPtr &call : calls_)
        ids << call->callId;
    APP_LOG_INFO(QStringLiteral("Calls present : (%1)").arg(ids.join(QStringLiteral(", "))));
}

#include "signin/ConnectionTransitionTable.h"

namespace ConnectionTransitionTable {

namespace {

constexpr Verdict allow(Action action = Action::None)
{
    return {true, action, Note::None};
}

constexpr Verdict refuse(Action action = Action::None)
{
    return {false, action, Note::Refusal};
}

constexpr Verdict refuseQuietly(Action action = Action::None)
{
    return {false, action, Note::None};
}

Verdict toIdle(MRXConnectionState source)
{
    if (source == ConnectionStateAbort)
        return allow(Action::RemoveToast);
    return {true, Action::None, Note::IdleFromAny};
}

Verdict toInitiateLogin(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateIdle:
    case ConnectionStateSipLoggedOut:
        return allow(Action::ShowConnectingToast);
    case ConnectionStateWaitForRetry:
    case ConnectionStateNetworkUnavailable:
    case ConnectionStateSystemSleep:
        return allow(Action::ReplaceToastWithConnectingToast);
    default:
        return refuse();
    }
}

Verdict onlyFrom(MRXConnectionState source, MRXConnectionState allowedSource, Action action)
{
    return source == allowedSource ? allow(action) : refuse();
}

Verdict toSipLoggedIn(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateSipLoginInProgress:
        return allow(Action::ReportLoginSucceeded);
    // A registration that lands after the user aborted, the network went or the machine
    // started to sleep is undone, and the state stays where it is.
    case ConnectionStateNetworkUnavailable:
    case ConnectionStateAbort:
    case ConnectionStateSystemSleep:
        return refuseQuietly(Action::ProceedForUnregistration);
    default:
        return refuse();
    }
}

Verdict toSipLoggedOut(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateSipLogoutInProgress:
        return allow(Action::UpdateUiAfterLogout);
    case ConnectionStateAbort:
        return allow(Action::UpdateUiAfterAbort);
    case ConnectionStateNetworkUnavailable:
    case ConnectionStateSystemSleep:
        return refuseQuietly(Action::UpdateUiAfterLogout);
    default:
        return refuse(Action::UpdateUiAfterLogout);
    }
}

Verdict toSipLoggedOutWithError(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateSipLoginInProgress:
        return allow(Action::ReportSipLoginFailed);
    case ConnectionStateSipLoggedIn:
        return allow(Action::UpdateUiAfterLogout);
    case ConnectionStateAbort:
        return allow(Action::UpdateUiAfterAbort);
    case ConnectionStateNetworkUnavailable:
        return refuseQuietly();
    default:
        return refuse(Action::UpdateUiAfterLogout);
    }
}

Verdict toWaitForRetry(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateQueryHttpFailed:
        return allow(Action::RetryAfterHttpError);
    case ConnectionStateSipLoggedOut:
    case ConnectionStateSipLoggedOutWithError:
        return allow(Action::RetryAfterSipError);
    case ConnectionStateNetworkUnavailable:
        return refuseQuietly();
    default:
        return refuse();
    }
}

// Network loss and system sleep stop whatever runs, from any state but an abort.
Verdict toSuspended(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateQueryHttp:
        return allow(Action::AbortHttpQuietly);
    case ConnectionStateSipLoggedIn:
        return allow(Action::ProceedForUnregistration);
    case ConnectionStateWaitForRetry:
        return allow(Action::CancelReconnectTimer);
    case ConnectionStateAbort:
        return refuseQuietly();
    default:
        return allow();
    }
}

// Cancel always answers: every attempt state, and a sleep that interrupted one, can be aborted.
Verdict toAbort(MRXConnectionState source)
{
    switch (source) {
    case ConnectionStateInitiateLogin:
    case ConnectionStateQueryHttp:
    case ConnectionStateNetworkUnavailable:
    case ConnectionStateSystemSleep:
        return allow(Action::AbortHttpAndUpdateUi);
    case ConnectionStateQueryHttpFailed:
    case ConnectionStateSipLoggedOutWithError:
        return allow(Action::UpdateUiAfterAbort);
    case ConnectionStateSipLoginInProgress:
        return allow(Action::ProceedForUnregistration);
    case ConnectionStateSipLogoutInProgress:
        return allow();
    case ConnectionStateWaitForRetry:
        return allow(Action::CancelReconnectTimerAndUpdateUiAfterAbort);
    default:
        return refuse();
    }
}

} // namespace

Verdict verdict(MRXConnectionState source, MRXConnectionState target)
{
    switch (target) {
    case ConnectionStateIdle:
        return toIdle(source);
    case ConnectionStateInitiateLogin:
        return toInitiateLogin(source);
    case ConnectionStateQueryHttp:
        return onlyFrom(source, ConnectionStateInitiateLogin, Action::QueryHttpProvider);
    case ConnectionStateQueryHttpFailed:
        return onlyFrom(source, ConnectionStateQueryHttp, Action::ValidateHttpError);
    case ConnectionStateSipLoginInProgress:
        return onlyFrom(source, ConnectionStateQueryHttp, Action::InitiateSipRegistration);
    case ConnectionStateSipLoggedIn:
        return toSipLoggedIn(source);
    case ConnectionStateSipLoggedOut:
        return toSipLoggedOut(source);
    case ConnectionStateSipLogoutInProgress:
        return onlyFrom(source, ConnectionStateSipLoggedIn, Action::ProceedForUnregistration);
    case ConnectionStateSipLoggedOutWithError:
        return toSipLoggedOutWithError(source);
    case ConnectionStateWaitForRetry:
        return toWaitForRetry(source);
    case ConnectionStateNetworkUnavailable:
    case ConnectionStateSystemSleep:
        return toSuspended(source);
    case ConnectionStateAbort:
        return toAbort(source);
    }
    return refuse();
}

} // namespace ConnectionTransitionTable

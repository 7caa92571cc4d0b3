#include "signin/ReconnectionPolicy.h"

namespace ReconnectionPolicy {

FailureText failureTextForCode(qint64 code, unsigned signInMode)
{
    switch (code) {
    case 401:
        return {QStringLiteral("invalid_username_or_password"), true, true};
    case 403:
        return {QStringLiteral("login_failed"), true, true};
    case 404:
        return {QStringLiteral("server_not_reachable"), false, false};
    case 408:
    case -1001:
        return {QStringLiteral("error_408"), false, false};
    case 100:
        return {QStringLiteral("no_network"), false, false};
    case 500:
        return {signInMode == SignInModeToken ? QStringLiteral("no_account") : QStringLiteral("login_failed"), false,
                false};
    case 503:
        return {QStringLiteral("sip_error_503"), false, false};
    case 5001:
        return {QStringLiteral("no_account"), true, false};
    case 5002:
        return {QStringLiteral("no_softphone_configuration_found"), true, false};
    default:
        return {QStringLiteral("login_failed"), false, false};
    }
}

bool shouldRetry(bool hasError, qint64 code, bool networkReachable, unsigned signInMode)
{
    if (!hasError || !networkReachable)
        return false;
    // A 2xx or 3xx that still failed was cut short, not the expected JSON or a redirect: no usable
    // answer, so it is tried again like a lost connection. Client errors are not, nor no network (100).
    const bool noUsableAnswer = code >= 200 && code < 400;
    if (code > 0 && code < 500 && code != 408 && !noUsableAnswer)
        return false;
    if (code == 500 && signInMode == SignInModeToken)
        return false;
    return code != 5001 && code != 5002;
}

int nextReconnectDuration(int currentSeconds)
{
    return currentSeconds < 60 ? currentSeconds + 10 : 60;
}

} // namespace ReconnectionPolicy

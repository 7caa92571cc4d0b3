#include "signin/ReconnectionPolicy.h"

#include <algorithm>

namespace ReconnectionPolicy {

namespace {

constexpr qint64 kTooManyRequests = 429;

bool isClientError(qint64 code)
{
    return code >= 400 && code < 500;
}

// Only these mean the request is wrong and trying again cannot help: the back-end's own four
// refusals, and what a registrar refuses.
bool isRefusal(qint64 code, FailureSource source)
{
    switch (source) {
    case FailureSource::Rest:
        return false;
    case FailureSource::RestErrorEnvelope:
        return code == 400 || code == 401 || code == 403 || code == 404;
    case FailureSource::Registrar:
        return isClientError(code) && code != 408;
    }
    return false;
}

} // namespace

FailureText failureTextForCode(qint64 code, unsigned signInMode, bool errorEnvelope)
{
    // A client error without the envelope came from something in between, not from the back-end.
    if (isClientError(code) && !errorEnvelope && code != 404 && code != 408)
        return {QStringLiteral("login_failed"), false, false};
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

bool shouldRetry(bool hasError, qint64 code, FailureSource source, bool networkReachable, unsigned signInMode)
{
    if (!hasError || !networkReachable)
        return false;
    // No network (100) and codes below any HTTP status are ours; they do not heal by themselves.
    if (code > 0 && code < 200)
        return false;
    if (isRefusal(code, source))
        return false;
    if (code == 500 && signInMode == SignInModeToken)
        return false;
    return code != 5002;
}

int nextReconnectDuration(int currentSeconds, qint64 code, std::optional<qint64> retryAfterSeconds)
{
    const int next = currentSeconds < kLongestReconnectDuration ? currentSeconds + 10 : kLongestReconnectDuration;
    if (code != kTooManyRequests || !retryAfterSeconds)
        return next;
    return int(std::clamp<qint64>(*retryAfterSeconds, next, kLongestReconnectDuration));
}

} // namespace ReconnectionPolicy

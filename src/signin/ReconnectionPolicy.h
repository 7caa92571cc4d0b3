#pragma once

#include <QString>

#include <optional>

// How a failed sign-in is told to the user and whether, and when, it is tried again.
namespace ReconnectionPolicy {

enum SignInMode : unsigned { SignInModeNone = 0, SignInModeEmail = 1, SignInModeToken = 2 };

// The back-off's longest wait, in seconds.
constexpr int kLongestReconnectDuration = 60;

struct FailureText {
    QString key; // string-table key of the description
    bool forgetSignedInUser; // the signed-in user is cleared
    bool forgetSingleSignOn; // the saved single-sign-on record is deleted
};

// errorEnvelope: the answer was the back-end's own error envelope; a 4xx without one is no usable
// answer (a gateway's or proxy's page) and says nothing about the credentials.
FailureText failureTextForCode(qint64 code, unsigned signInMode, bool errorEnvelope);

// Who gave the failing answer.
enum class FailureSource {
    Rest, // a REST step: no usable answer, or a client error without the back-end's envelope
    RestErrorEnvelope, // the back-end's own error envelope
    Registrar, // a SIP registration's status
};

// The retry gate: never without network, never for the back-end's own refusal of the request (an
// enveloped 400, 401, 403 or 404) or a registrar's client error but 408, no softphone, or 500 with
// a token. Everything that brought no usable answer is retried: a 2xx or 3xx that still failed, a
// 2xx that lacks what the step needs (5001), any REST 4xx without the envelope, 408 and 429.
bool shouldRetry(bool hasError, qint64 code, FailureSource source, bool networkReachable, unsigned signInMode);

// 10 s longer each time, at most 60 s; a 429's Retry-After lengthens the wait, up to 60 s.
int nextReconnectDuration(int currentSeconds, qint64 code = 0, std::optional<qint64> retryAfterSeconds = {});

} // namespace ReconnectionPolicy

#pragma once

#include <QString>

// How a failed sign-in is told to the user and whether, and when, it is tried again.
namespace ReconnectionPolicy {

enum SignInMode : unsigned { SignInModeNone = 0, SignInModeEmail = 1, SignInModeToken = 2 };

struct FailureText {
    QString key; // string-table key of the description
    bool forgetSignedInUser; // the signed-in user is cleared
    bool forgetSingleSignOn; // the saved single-sign-on record is deleted
};

FailureText failureTextForCode(qint64 code, unsigned signInMode);

// The retry gate: never without network, never for client errors, no account or no softphone;
// failures that carry a 2xx or 3xx status brought no usable answer and are retried.
bool shouldRetry(bool hasError, qint64 code, bool networkReachable, unsigned signInMode);

// 10 s longer each time, at most 60 s.
int nextReconnectDuration(int currentSeconds);

} // namespace ReconnectionPolicy

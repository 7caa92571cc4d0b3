#pragma once

#include "engine/calls/MRXVoIPCall.h"

#include <QList>
#include <QString>

#include <functional>

// The calls the interface shows, in order of addition; the first is the current
// call. Also starts the outgoing calls the interface asks for.
class MRXVoIPCallManager {
public:
    // Places a call through the SIP facade; null when it placed none.
    using CallPlacer = std::function<MRXCallPtr(const QString &number)>;
    using SignInState = std::function<unsigned()>;

    MRXVoIPCallManager(CallPlacer placeCall, SignInState signInState);

    // Null for no call, or while exactly one call is listed.
    MRXVoIPCallPtr createCall(const MRXCallPtr &call);
    void removeCallWithCallId(const QString &callId);
    // "*" and "?" in the id match any run of characters and any one character.
    MRXVoIPCallPtr callWithCallId(const QString &callId) const;
    // Copies the state and its cause into the listed call, or lists a new one.
    MRXVoIPCallPtr updateCallStateFromCall(const MRXCallPtr &call);
    // Only while signed in and a new call is allowed.
    void makeCall(const QString &number);

    // Only exactly one listed call blocks a new one.
    bool isNewCallAllowed() const { return calls_.size() != 1; }
    bool doWeHaveAnyOngoingCall() const { return !calls_.isEmpty(); }
    void endAllCalls();
    // Forgets every call without ending any.
    void clearAllCalls() { calls_.clear(); }
    MRXVoIPCallPtr getCurrentCall() const { return calls_.isEmpty() ? nullptr : calls_.first(); }
    bool doWeHaveAnyConfirmedCall() const;
    const QList<MRXVoIPCallPtr> &calls() const { return calls_; }

private:
    void logCalls() const;

    CallPlacer placeCall_;
    SignInState signInState_;
    QList<MRXVoIPCallPtr> calls_;
};

#pragma once

#include "engine/calls/CallStartRefusal.h"
#include "engine/calls/MRXVoIPCall.h"
#include "services/User.h"

#include <QList>
#include <QString>

#include <functional>

// The calls the interface shows, in order of addition; the first is the current
// call. Also starts the outgoing calls the interface asks for.
class MRXVoIPCallManager {
public:
    // Places a call through the SIP facade; null when it placed none.
    using CallPlacer = std::function<MRXCallPtr(const QString &number)>;
    // Whether the sign-in lets a call start now, as the connection manager sees it.
    using SignInRefusal = std::function<CallStartRefusal()>;

    MRXVoIPCallManager(CallPlacer placeCall, SignInRefusal signInRefusal);

    // Null for no call, or while exactly one call is listed.
    MRXVoIPCallPtr createCall(const MRXCallPtr &call);
    void removeCallWithCallId(const QString &callId);
    // "*" and "?" in the id match any run of characters and any one character.
    MRXVoIPCallPtr callWithCallId(const QString &callId) const;
    // Copies the state and its cause into the listed call, or lists a new one.
    MRXVoIPCallPtr updateCallStateFromCall(const MRXCallPtr &call);
    // The one guard of a call start, on every road: only while signed in (as the connection
    // manager answers) and while a new call is allowed. None when a call was placed, or when its
    // failed placement will be reported as ended; otherwise why nothing was placed. The listed
    // call keeps the entry it was started from.
    CallStartRefusal makeCall(const QString &number, const UserPtr &chosenEntry = nullptr);

    // Only exactly one listed call blocks a new one.
    bool isNewCallAllowed() const { return calls_.size() != 1; }
    bool doWeHaveAnyOngoingCall() const { return !calls_.isEmpty(); }
    void endAllCalls();
    // Forgets every call without ending any.
    void clearAllCalls() { calls_.clear(); }
    MRXVoIPCallPtr getCurrentCall() const { return calls_.isEmpty() ? nullptr : calls_.first(); }
    bool doWeHaveAnyConfirmedCall() const;
    const QList<MRXVoIPCallPtr> &calls() const { return calls_; }

    // Why a call could not start now (a call already listed, then the sign-in); None when it can.
    CallStartRefusal refusalForNewCall() const;

private:
    void logCalls() const;

    CallPlacer placeCall_;
    SignInRefusal signInRefusal_;
    QList<MRXVoIPCallPtr> calls_;
};

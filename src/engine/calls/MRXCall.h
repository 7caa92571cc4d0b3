#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class CallManager;

// The SIP side's record of one call, filled from the SIP layer's call-info
// dictionaries. Its commands go by call id to the call manager that made it.
// Text fields are null while the SIP layer has not given them.
class MRXCall {
public:
    MRXCall() = default;
    virtual ~MRXCall() = default;

    QString callId; // decimal text; "-1" for a placement that failed
    QString nearEndURI;
    QString nearEndDisplayName;
    QString farEndURI; // e.g. "Alice" <sip:1001@realm>
    QString farEndDisplayName;
    QString callIdString; // the SIP Call-ID
    qint64 state = 0; // 0 NULL, 1 CALLING, 2 INCOMING, 3 EARLY, 4 CONNECTING, 5 CONFIRMED, 6 DISCONNECTED
    QString stateText;
    qint64 causeStatusCode = 0;
    QString causeReason;
    qint64 holdState = 0; // 1 held
    qint64 muteState = 0; // 1 muted

    void answerCall();
    void hangUp();
    void denyCall();
    // Flip the state only when the SIP layer did it.
    bool toggleHold();
    bool toggleMute();
    void sendDTMF(const QString &digits);
    void transferUnattended(const QString &destination);

    // The far end's name before "<" without quotes; "unknown" text when there is none.
    // Null without a far-end URI.
    QString getDisplayName() const;
    // The user part of the far end's address without "sip:"; "unknown" text when empty.
    // Null without a far-end URI.
    QString getDisplayExtension() const;

    void setCallManager(CallManager *manager);
    CallManager *callManager() const;

private:
    using ManagerCommand = bool (CallManager::*)(const QString &callId);

    CallManager *commandTarget() const;
    // Flips a 0/1 state when the command the state calls for succeeds.
    bool toggle(qint64 &state, ManagerCommand set, ManagerCommand clear);

    QPointer<CallManager> callManager_;
};

using MRXCallPtr = std::shared_ptr<MRXCall>;

#pragma once

#include "engine/calls/MRXCall.h"
#include "engine/sip/SIPServiceDelegates.h"

#include <QObject>
#include <QString>

#include <optional>

class CallManagerProtocol;
class CallStatisticsManager;
class SipCallOperations;

// The one-call layer over the SIP layer: keeps the current call up to date from
// the SIP layer's events, refuses a second call either way, runs the statistics
// poll while the call is confirmed and carries the call commands down by call id.
class CallManager : public QObject, public SIPServiceCallDelegate {
    Q_OBJECT
public:
    CallManager(SipCallOperations &sip, CallStatisticsManager &statistics, QObject *parent = nullptr);

    // Not owned; the owner clears it.
    void setCallManagerDelegate(CallManagerProtocol *delegate) { delegate_ = delegate; }
    CallManagerProtocol *callManagerDelegate() const { return delegate_; }

    const MRXCallPtr &currentCall() const { return currentCall_; }

    void createOrUpdateCallWithInfo(const CallInfoDictionary &info);
    // Null while a call is current. A placement that yields no call gives a record
    // with id "-1" that is not kept, and is reported as ended right after.
    MRXCallPtr makeCall(const QString &number);

    bool didRecieveIncomingCall(const CallInfoDictionary &info) override;
    bool callStateChangedForCall(const CallInfoDictionary &info) override;
    bool onCallMediaStateChanged() override;
    bool didSucceedToTransferCall() override;
    bool didFailToTransferCallWithError(const Error &error) override;

    void answerCallForCallID(const QString &callId);
    void denyCallForCallID(const QString &callId);
    void hangUpForCallID(const QString &callId);
    bool holdCallForCallID(const QString &callId);
    bool unholdCallForCallID(const QString &callId);
    bool muteCallForCallID(const QString &callId);
    bool unmuteCallForCallID(const QString &callId);
    void sendDTMFForCallID(const QString &callId, const QString &digits);
    void transferUnattendedForCall(const QString &callId, const QString &destination);

private:
    // The SIP layer's id of a call id text; none (and a log line) for a text that is no number.
    static std::optional<int> sipCallId(const QString &callId);
    bool passDown(const QString &callId, bool (SipCallOperations::*operation)(int));
    MRXCallPtr failedPlacement();
    // A local deny or hang-up ends the current call's bookkeeping only when it is that call.
    MRXCallPtr takeCurrentCallIfId(const QString &callId);
    void reportStateChange(const MRXCallPtr &call);

    SipCallOperations &sip_;
    CallStatisticsManager &statistics_;
    CallManagerProtocol *delegate_ = nullptr;
    MRXCallPtr currentCall_;
};

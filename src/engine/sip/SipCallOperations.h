#pragma once

#include "engine/sip/SIPServiceDelegates.h"

#include <optional>

// What the call side of the SIP layer offers the call and statistics managers.
// An id with no call does nothing (false, or no value).
class SipCallOperations {
public:
    virtual ~SipCallOperations() = default;
    virtual std::optional<CallInfoDictionary> makeCall(const QString &number) = 0;
    virtual void answerCall(int callId) = 0;
    virtual void hangUpCall(int callId) = 0;
    virtual void denyCall(int callId) = 0;
    virtual bool holdCall(int callId) = 0;
    virtual bool unholdCall(int callId) = 0;
    virtual bool muteCall(int callId) = 0;
    virtual bool unmuteCall(int callId) = 0;
    virtual void sendDTMF(const QString &digits, int callId) = 0;
    virtual void transferUnattendedForCall(int callId, const QString &destination) = 0;
    virtual std::optional<CallStatisticsDictionary> getCallStatisticsForCall(int callId) = 0;
    virtual void stopTransmittingMediaForCall(int callId) = 0;
    virtual void startTransmittingMediaForCall(int callId) = 0;
};

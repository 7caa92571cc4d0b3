#pragma once

#include "engine/sip/SipCallOperations.h"

#include <QStringList>

// The SIP layer's call side as a script: records every request it gets and answers
// with what the test put in place.
class FakeSipCallOperations : public SipCallOperations {
public:
    std::optional<CallInfoDictionary> makeCall(const QString &number) override
    {
        requests << "makeCall " + number;
        return placement;
    }
    void answerCall(int callId) override { record("answer", callId); }
    void hangUpCall(int callId) override { record("hangUp", callId); }
    void denyCall(int callId) override { record("deny", callId); }
    bool holdCall(int callId) override { return answered("hold", callId); }
    bool unholdCall(int callId) override { return answered("unhold", callId); }
    bool muteCall(int callId) override { return answered("mute", callId); }
    bool unmuteCall(int callId) override { return answered("unmute", callId); }
    void sendDTMF(const QString &digits, int callId) override { record("dtmf " + digits, callId); }
    void transferUnattendedForCall(int callId, const QString &destination) override
    {
        record("transfer " + destination, callId);
    }
    std::optional<CallStatisticsDictionary> getCallStatisticsForCall(int callId) override
    {
        record("statistics", callId);
        return statistics;
    }
    void stopTransmittingMediaForCall(int callId) override { record("stopMedia", callId); }
    void startTransmittingMediaForCall(int callId) override { record("startMedia", callId); }

    QStringList requests;
    std::optional<CallInfoDictionary> placement; // the answer to makeCall
    std::optional<CallStatisticsDictionary> statistics; // the answer to every statistics request
    bool succeeds = true; // the answer of hold, unhold, mute and unmute

private:
    bool answered(const QString &request, int callId)
    {
        record(request, callId);
        return succeeds;
    }
    void record(const QString &request, int callId) { requests << QStringLiteral("%1 %2").arg(request).arg(callId); }
};

inline CallInfoDictionary callInfo(int callId, int state, int statusCode = 0, const QString &reason = {})
{
    return {{QStringLiteral("CallId"), callId},
            {QStringLiteral("LocalURI"), QStringLiteral("<sip:2001@realm.example>")},
            {QStringLiteral("LocalContact"), QStringLiteral("<sip:2001@127.0.0.1:5060>")},
            {QStringLiteral("RemoteURI"), QStringLiteral("\"Alice\" <sip:1001@realm.example>")},
            {QStringLiteral("RemoteContact"), QStringLiteral("<sip:1001@127.0.0.1:5070>")},
            {QStringLiteral("CallIdString"), QStringLiteral("call-%1@host").arg(callId)},
            {QStringLiteral("StateText"), QStringLiteral("STATE%1").arg(state)},
            {QStringLiteral("CallState"), state},
            {QStringLiteral("LastStatusCode"), statusCode},
            {QStringLiteral("LastReason"), reason}};
}

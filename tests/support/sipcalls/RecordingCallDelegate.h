#pragma once

#include "engine/sip/SIPServiceDelegates.h"

#include <QList>
#include <QString>

// Every event of the call layer in order, and whether each came on the GUI thread.
class RecordingCallDelegate : public SIPServiceCallDelegate {
public:
    struct Event {
        QString name;
        CallInfoDictionary info;
        Error error;
        bool onGuiThread = false;
    };

    bool didRecieveIncomingCall(const CallInfoDictionary &info) override;
    bool callStateChangedForCall(const CallInfoDictionary &info) override;
    bool onCallMediaStateChanged() override;
    bool didSucceedToTransferCall() override;
    bool didFailToTransferCallWithError(const Error &error) override;

    // The call states reported for one call, in order.
    QList<int> statesOf(int callId) const;
    int count(const QString &name) const;
    // Waits (processing events) until the call reports the state.
    bool waitForState(int callId, int state, int timeoutMs = 10000) const;
    bool waitForCount(const QString &name, int count, int timeoutMs = 10000) const;
    const Event *lastOf(const QString &name) const;
    const Event *stateEvent(int callId, int state) const;

    QList<Event> events;

private:
    bool record(const QString &name, const CallInfoDictionary &info = {}, const Error &error = {});
};

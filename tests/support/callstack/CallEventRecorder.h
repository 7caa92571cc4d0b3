#pragma once

#include "engine/calls/CallManagerProtocol.h"

#include <QList>
#include <QString>

// Every event the call manager reports, in order, with the call as it stood then and
// whether the event came on the GUI thread.
class CallEventRecorder : public CallManagerProtocol {
public:
    struct Event {
        QString name;
        QString callId;
        qint64 state = 0;
        qint64 causeStatusCode = 0;
        QString causeReason;
        Error error;
        bool onGuiThread = false;
    };

    void didRecieveIncomingCall(const MRXCallPtr &call) override;
    void callStateChangedForCall(const MRXCallPtr &call) override;
    void didSucceedToTransferCall() override;
    void didFailToTransferCallWithError(const Error &error) override;

    // The states reported for one call, in order.
    QList<qint64> statesOf(const QString &callId) const;
    int count(const QString &name) const;
    // Wait, processing events, until the call reports the state or the event came that often.
    bool waitForState(const QString &callId, qint64 state, int timeoutMs = 10000) const;
    bool waitForCount(const QString &name, int count, int timeoutMs = 10000) const;
    const Event *lastOf(const QString &name) const;

    QList<Event> events;

private:
    void record(const QString &name, const MRXCallPtr &call, const Error &error = {});
};

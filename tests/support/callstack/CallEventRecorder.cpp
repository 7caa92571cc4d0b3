#include "support/callstack/CallEventRecorder.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

void CallEventRecorder::didRecieveIncomingCall(const MRXCallPtr &call)
{
    record(QStringLiteral("incoming"), call);
}

void CallEventRecorder::callStateChangedForCall(const MRXCallPtr &call)
{
    record(QStringLiteral("state"), call);
}

void CallEventRecorder::didSucceedToTransferCall()
{
    record(QStringLiteral("transferred"), nullptr);
}

void CallEventRecorder::didFailToTransferCallWithError(const Error &error)
{
    record(QStringLiteral("transferFailed"), nullptr, error);
}

void CallEventRecorder::record(const QString &name, const MRXCallPtr &call, const Error &error)
{
    Event event{name, {}, 0, 0, {}, error, QThread::currentThread() == QCoreApplication::instance()->thread()};
    if (call) {
        event.callId = call->callId;
        event.state = call->state;
        event.causeStatusCode = call->causeStatusCode;
        event.causeReason = call->causeReason;
    }
    events.append(event);
}

QList<qint64> CallEventRecorder::statesOf(const QString &callId) const
{
    QList<qint64> states;
    for (const auto &event : events) {
        if (event.name == QLatin1String("state") && event.callId == callId)
            states.append(event.state);
    }
    return states;
}

int CallEventRecorder::count(const QString &name) const
{
    return int(std::count_if(events.begin(), events.end(), [&](const Event &e) { return e.name == name; }));
}

bool CallEventRecorder::waitForState(const QString &callId, qint64 state, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statesOf(callId).contains(state); }, timeoutMs);
}

bool CallEventRecorder::waitForCount(const QString &name, int wanted, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return count(name) >= wanted; }, timeoutMs);
}

const CallEventRecorder::Event *CallEventRecorder::lastOf(const QString &name) const
{
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

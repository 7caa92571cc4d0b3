#include "support/sipcalls/RecordingCallDelegate.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

bool RecordingCallDelegate::didRecieveIncomingCall(const CallInfoDictionary &info)
{
    return record(QStringLiteral("incoming"), info);
}

bool RecordingCallDelegate::callStateChangedForCall(const CallInfoDictionary &info)
{
    return record(QStringLiteral("state"), info);
}

bool RecordingCallDelegate::onCallMediaStateChanged()
{
    return record(QStringLiteral("media"));
}

bool RecordingCallDelegate::didSucceedToTransferCall()
{
    return record(QStringLiteral("transferred"));
}

bool RecordingCallDelegate::didFailToTransferCallWithError(const Error &error)
{
    return record(QStringLiteral("transferFailed"), {}, error);
}

bool RecordingCallDelegate::record(const QString &name, const CallInfoDictionary &info, const Error &error)
{
    events.append({name, info, error, QThread::currentThread() == QCoreApplication::instance()->thread()});
    return true;
}

QList<int> RecordingCallDelegate::statesOf(int callId) const
{
    QList<int> states;
    for (const auto &event : events) {
        if (!event.info.isEmpty() && event.info.value(QStringLiteral("CallId")).toInt() == callId)
            states.append(event.info.value(QStringLiteral("CallState")).toInt());
    }
    return states;
}

int RecordingCallDelegate::count(const QString &name) const
{
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event &e) { return e.name == name; }));
}

bool RecordingCallDelegate::waitForState(int callId, int state, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return statesOf(callId).contains(state); }, timeoutMs);
}

bool RecordingCallDelegate::waitForCount(const QString &name, int wanted, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return count(name) >= wanted; }, timeoutMs);
}

const RecordingCallDelegate::Event *RecordingCallDelegate::lastOf(const QString &name) const
{
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

const RecordingCallDelegate::Event *RecordingCallDelegate::stateEvent(int callId, int state) const
{
    for (const auto &event : events) {
        if (event.info.value(QStringLiteral("CallId")).toInt() == callId
            && event.info.value(QStringLiteral("CallState")).toInt() == state && !event.info.isEmpty())
            return &event;
    }
    return nullptr;
}

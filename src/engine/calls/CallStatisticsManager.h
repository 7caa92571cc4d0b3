#pragma once

#include "engine/calls/MRXCallStatistics.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class CallStatisticsProtocol;
class SipCallOperations;

// Polls the statistics of the confirmed call until it ends, keeps them in one
// record and reports the record and the call time to its delegate.
class CallStatisticsManager : public QObject {
    Q_OBJECT
public:
    explicit CallStatisticsManager(SipCallOperations &sip, std::chrono::milliseconds interval = std::chrono::seconds(1),
                                   QObject *parent = nullptr);

    // Not owned; the owner clears it.
    void setCallStatisticsDelegate(CallStatisticsProtocol *delegate) { delegate_ = delegate; }
    CallStatisticsProtocol *callStatisticsDelegate() const { return delegate_; }

    // A second start while polling keeps the first call.
    void startCapturingStatisticsForCall(const QString &callId);
    void stopCapturingStatisticsForCall(const QString &callId = {});
    // One poll.
    void shouldUpdateCallTimer();

    bool isCapturing() const { return timer_.isActive(); }
    const QString &callId() const { return callId_; }
    const std::optional<MRXCallStatistics> &callStatistics() const { return statistics_; }

private:
    void report(const MRXCallStatistics &statistics);

    SipCallOperations &sip_;
    CallStatisticsProtocol *delegate_ = nullptr;
    QTimer timer_;
    QString callId_;
    std::optional<MRXCallStatistics> statistics_;
};

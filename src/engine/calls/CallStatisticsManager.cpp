#include "engine/calls/CallStatisticsManager.h"

#include "base/Log.h"
#include "base/NumericText.h"
#include "engine/calls/CallStatisticsProtocol.h"
#include "engine/sip/SipCallOperations.h"

CallStatisticsManager::CallStatisticsManager(SipCallOperations &sip, std::chrono::milliseconds interval,
                                             QObject *parent)
    : QObject(parent)
    , sip_(sip)
{
    // Precise, so that as few call times as possible are skipped between polls.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &CallStatisticsManager::shouldUpdateCallTimer);
}

void CallStatisticsManager::startCapturingStatisticsForCall(const QString &callId)
{
    if (timer_.isActive())
        return;
    SIP_LOG_VERBOSE(QStringLiteral("Started"));
    callId_ = callId;
    timer_.start();
}

void CallStatisticsManager::stopCapturingStatisticsForCall(const QString &)
{
    SIP_LOG_VERBOSE(QStringLiteral("Stopped"));
    timer_.stop();
    callId_.clear();
    statistics_.reset();
}

void CallStatisticsManager::shouldUpdateCallTimer()
{
    if (!timer_.isActive())
        return;
    bool isNumber = false;
    const int sipCallId = callId_.toInt(&isNumber);
    const std::optional<CallStatisticsDictionary> dictionary
        = isNumber ? sip_.getCallStatisticsForCall(sipCallId) : std::nullopt;
    if (!dictionary) {
        // The call is gone.
        stopCapturingStatisticsForCall(callId_);
        return;
    }

    if (statistics_) {
        statistics_->updateCallStatistics(*dictionary);
    } else {
        statistics_.emplace(*dictionary);
        report(*statistics_);
    }
    // A delegate may have stopped the poll.
    if (!statistics_)
        return;
    if (statistics_->hasReachedSamplingThreasholdAtCallTime(
            NumericText::intValue(dictionary->value(QStringLiteral("CallTime")).toString()))) {
        report(*statistics_);
        if (!statistics_)
            return;
    }
    if (delegate_)
        delegate_->shouldUpdateCallTime(statistics_->callTime);
}

void CallStatisticsManager::report(const MRXCallStatistics &statistics)
{
    // A copy: the delegate may stop the poll, which drops the record.
    const MRXCallStatistics snapshot = statistics;
    if (delegate_)
        delegate_->shouldUpdateCallStatistics(snapshot);
}

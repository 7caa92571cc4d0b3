#include "base/WriteFailure.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <atomic>

namespace {

// Writes fail and succeed on any thread.
std::atomic<bool> &beingTold()
{
    static std::atomic<bool> told{false};
    return told;
}

} // namespace

namespace WriteFailure {

void report(const QString &path, const QString &reason)
{
    APP_LOG_ERROR(QStringLiteral("Could not write %1: %2").arg(path, reason));
    if (!beingTold().exchange(true))
        NotificationCenter::defaultCenter().post(kNotificationName, reason);
}

void reportWritten()
{
    if (beingTold().exchange(false))
        NotificationCenter::defaultCenter().post(kWrittenNotificationName);
}

bool isBeingTold()
{
    return beingTold().load();
}

void dismiss()
{
    beingTold().store(false);
}

} // namespace WriteFailure

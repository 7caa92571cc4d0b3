#include "base/WriteFailure.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <atomic>

namespace WriteFailure {

void report(const QString &path, const QString &reason)
{
    APP_LOG_ERROR(QStringLiteral("Could not write %1: %2").arg(path, reason));
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        NotificationCenter::defaultCenter().post(kNotificationName, reason);
}

} // namespace WriteFailure

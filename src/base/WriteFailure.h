#pragma once

#include <QString>

// A stored file that could not be written (full disk, read-only folder). Each failure is
// logged; the first of a run is also announced, so the window tells the user once.
namespace WriteFailure {

// Posted once per run; its object is the reason of the first failure.
inline const QString kNotificationName = QStringLiteral("StoredFileWriteFailedNotification");

void report(const QString &path, const QString &reason);

} // namespace WriteFailure

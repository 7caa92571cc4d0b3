#pragma once

#include <QString>

// A stored file that could not be written (full disk, read-only folder). Each failure is logged;
// the window tells the user from the first failure until the user dismisses it or a later write
// goes through, and tells again at the next failure after that.
namespace WriteFailure {

// Posted when a write fails while none is being told; its object is the reason.
inline const QString kNotificationName = QStringLiteral("StoredFileWriteFailedNotification");
// Posted when a write goes through while a failure is being told.
inline const QString kWrittenNotificationName = QStringLiteral("StoredFileWrittenNotification");

void report(const QString &path, const QString &reason);
void reportWritten();

// A failure the window must show: neither dismissed nor followed by a write that went through.
bool isBeingTold();
void dismiss();

} // namespace WriteFailure

#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file or nothing: a reader never sees half of it.
namespace AtomicFile {

// Default: a file written for the first time is the owner's alone, a file that was there keeps
// its mode. OwnerOnly: the file is the owner's alone either way.
enum class Access { Default, OwnerOnly };

// Returns false and fills error (when given) if the file could not be written; the old file, if
// any, is then left as it was, and the failure is reported (WriteFailure).
bool write(const QString &path, const QByteArray &data, Access access = Access::Default, QString *error = nullptr);

} // namespace AtomicFile

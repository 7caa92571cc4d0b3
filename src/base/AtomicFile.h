#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file or nothing: a reader never sees half of it.
namespace AtomicFile {

enum class Access { Default, OwnerOnly };

// Returns false and fills error (when given) if the file could not be written.
bool write(const QString &path, const QByteArray &data, Access access = Access::Default, QString *error = nullptr);

} // namespace AtomicFile

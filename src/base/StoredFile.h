#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads files the program stored or was given, never anything else: a FIFO, a device or a
// folder behind the name (also through a link) could block the reading thread for good or
// never end, so only regular files are read, and never more than the caller's limit.
namespace StoredFile {

// The whole file, or nothing with the reason in error (when given).
std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *error = nullptr);

// For files another library opens (the settings file): true when the name is free or names a
// regular file this user can read; otherwise false with the reason.
bool isRegularOrAbsent(const QString &path, QString *error = nullptr);

} // namespace StoredFile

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

enum class Links { Follow, Refuse };

// For files another library opens (the settings file and its lock): true when the name is free or
// names a regular file this user can read; otherwise false with the reason. With Links::Refuse the
// name itself must be that file, not a link to one.
bool isRegularOrAbsent(const QString &path, QString *error = nullptr, Links links = Links::Follow);

// For files another library then opens for writing (the log files): creates the file, the owner's
// alone, when it is missing; true when the name holds a regular file this user can write. Never
// follows a link, never waits on a FIFO and never truncates; otherwise false with the reason.
bool prepareForWriting(const QString &path, QString *error = nullptr);

} // namespace StoredFile

#pragma once

#include <QString>

// Writes a standard zip file (no password) of everything in a folder, with
// entries named relative to that folder.
namespace LogFolderArchive {

bool create(const QString &archivePath, const QString &folder, QString *error = nullptr);

} // namespace LogFolderArchive

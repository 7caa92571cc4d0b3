#pragma once

#include <QString>
#include <QStringList>

// A data folder that is a small tmpfs of the program's own: the program runs in a mount
// namespace of its own (unshare -m) where a tmpfs covers the data folder, so a full disk hits
// only it. The test CA the folder held is carried over.
namespace TmpfsDataFolder {

// A command that runs the program after it there (for ProgramProcess::setCommand); filled: no
// byte left when the program starts.
QStringList command(const QString &dataDir, bool filled);

// Fills the running program's tmpfs to the last byte.
bool fill(qint64 processId, const QString &dataDir);

// Takes away what filled it, so the program's next writes go through.
bool makeRoom(qint64 processId, const QString &dataDir);

// A file of the program's tmpfs, as the program sees it.
QByteArray read(qint64 processId, const QString &path);

} // namespace TmpfsDataFolder

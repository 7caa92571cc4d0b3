#include "base/AtomicFile.h"

#include "base/WriteFailure.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    // The new file takes the old one's mode; a first one would take the umask's.
    const bool ownerOnly = access == Access::OwnerOnly || !QFileInfo::exists(path);
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && (!ownerOnly || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        && file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        WriteFailure::report(path, file.errorString());
        file.cancelWriting();
    } else {
        WriteFailure::reportWritten();
    }
    return ok;
}

} // namespace AtomicFile

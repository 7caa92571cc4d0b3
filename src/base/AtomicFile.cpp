#include "base/AtomicFile.h"

#include "base/WriteFailure.h"

#include <QFileDevice>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && (access == Access::Default || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        && file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        WriteFailure::report(path, file.errorString());
        file.cancelWriting();
    }
    return ok;
}

} // namespace AtomicFile

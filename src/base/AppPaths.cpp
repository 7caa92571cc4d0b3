#include "base/AppPaths.h"

#include "base/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex &pathMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &overridePath()
{
    static QString path;
    return path;
}

bool isFolder(const QByteArray &name)
{
    struct stat info { };
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One level; the umask can only take bits away from 0700.
bool makeOwnerOnlyFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 || (errno == EEXIST && isFolder(name));
}

} // namespace

namespace AppPaths {

QString dataFolder()
{
    QString folder;
    {
        QMutexLocker lock(&pathMutex());
        folder = overridePath();
    }
    if (!folder.isEmpty()) {
        ensureFolder(folder);
        return folder;
    }
    folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ensureOwnFolder(folder);
    return folder;
}

QString dataFile(const QString &name)
{
    return QDir(dataFolder()).filePath(name);
}

void setDataFolder(const QString &path)
{
    {
        QMutexLocker lock(&pathMutex());
        overridePath() = path;
    }
    UserDefaults::useFile(path.isEmpty() ? QString() : QDir(path).filePath(QStringLiteral("settings.ini")));
}

bool ensureFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (isFolder(QFile::encodeName(folder)))
        return true;
    QStringList missing;
    for (QString level = folder; !isFolder(QFile::encodeName(level)); level = QFileInfo(level).path()) {
        missing.prepend(level);
        if (QFileInfo(level).path() == level)
            break;
    }
    for (const QString &level : std::as_const(missing))
        if (!makeOwnerOnlyFolder(level))
            return false;
    return true;
}

bool ensureOwnFolder(const QString &path)
{
    if (!ensureFolder(path))
        return false;
    // A link at the name, or a folder of another user, is not the program's own: left as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info { };
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && info.st_uid == ::geteuid() && (info.st_mode & 07077) != 0)
        ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

} // namespace AppPaths

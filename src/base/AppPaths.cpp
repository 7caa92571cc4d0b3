#include "base/AppPaths.h"

#include "base/UserDefaults.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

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

} // namespace

namespace AppPaths {

QString dataFolder()
{
    QString folder;
    {
        QMutexLocker lock(&pathMutex());
        folder = overridePath();
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ensureFolder(folder);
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
    return QDir().mkpath(path);
}

} // namespace AppPaths

#include "base/UserDefaults.h"

#include "base/StoredFile.h"
#include "base/WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file QSettings itself would choose for this organisation and application.
QString platformSettingsFile()
{
    return QStringLiteral("%1/%2/%3.conf")
        .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
             QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

// The settings hold the e-mail address and the call history: the file and its folder are the
// owner's alone, also when an older version left them open. The file is made before QSettings
// writes it, since its atomic writes keep the mode of the file they replace.
void makeOwnerOnly(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat info { };
    if (::stat(folderName.constData(), &info) == 0)
        ::chmod(folderName.constData(), info.st_mode & 0700);
    const QByteArray fileName = QFile::encodeName(file);
    const int fd = ::open(fileName.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

struct Store {
    QMutex mutex;
    std::unique_ptr<QSettings> settings;
    // A name that is not a regular file could hold QSettings for good (a FIFO): such a run keeps
    // its settings here, in memory only, and never writes over what is there.
    std::optional<QVariantMap> inMemory;
    QString file;

    QString path() const { return file.isEmpty() ? platformSettingsFile() : file; }

    // Null while the settings live in memory.
    QSettings *current()
    {
        if (settings || inMemory)
            return settings.get();
        const QString name = path();
        if (StoredFile::isRegularOrAbsent(name)) {
            makeOwnerOnly(name);
            settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
        } else {
            inMemory.emplace();
        }
        return settings.get();
    }

    void reset()
    {
        if (settings)
            settings->sync();
        settings.reset();
        inMemory.reset();
    }
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

namespace UserDefaults {

QVariant value(const QString &key, const QVariant &fallback)
{
    QMutexLocker lock(&store().mutex);
    if (QSettings *settings = store().current())
        return settings->value(key, fallback);
    return store().inMemory->value(key, fallback);
}

bool contains(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    if (QSettings *settings = store().current())
        return settings->contains(key);
    return store().inMemory->contains(key);
}

void setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&store().mutex);
    if (QSettings *settings = store().current())
        settings->setValue(key, value);
    else
        store().inMemory->insert(key, value);
}

void remove(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    if (QSettings *settings = store().current())
        settings->remove(key);
    else
        store().inMemory->remove(key);
}

bool sync()
{
    QMutexLocker lock(&store().mutex);
    QSettings *settings = store().current();
    if (!settings)
        return true;
    settings->sync();
    if (settings->status() != QSettings::AccessError)
        return true;
    const QString file = settings->fileName();
    lock.unlock();
    // The file keeps what it held; the values stay in memory and the next sync tries again.
    WriteFailure::report(file, QStringLiteral("the settings file could not be written"));
    return false;
}

bool isUsable(QString *problem)
{
    QMutexLocker lock(&store().mutex);
    const QString name = store().path();
    QString reason;
    if (StoredFile::isRegularOrAbsent(name, &reason))
        return true;
    if (problem)
        *problem = QStringLiteral("the settings file %1 cannot be used: %2").arg(name, reason);
    return false;
}

void useFile(const QString &path)
{
    QMutexLocker lock(&store().mutex);
    store().reset();
    store().file = path;
}

} // namespace UserDefaults

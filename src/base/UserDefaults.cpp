#include "base/UserDefaults.h"

#include "base/AppPaths.h"
#include "base/StoredFile.h"
#include "base/WriteFailure.h"

#include <QCoreApplication>
#include <QEvent>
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

// QSettings locks the file beside it while it writes, and reads a lock it finds there to tell
// whether it is stale.
QString lockFileOf(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".lock");
}

// The settings hold the e-mail address and the call history: the file is the owner's alone, also
// when an older version left it open, and so is its folder when the program names it (the default
// one) or makes it here; a folder named for the run (--data-dir) keeps its mode. The file is made
// before QSettings writes it, since its atomic writes keep the mode of the file they replace. A
// link at the name, or a file of another user, is left as it is: not the program's to change.
void makeOwnerOnly(const QString &file, bool folderIsOwn)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (folderIsOwn)
        AppPaths::ensureOwnFolder(folder);
    else
        AppPaths::ensureFolder(folder);
    const QByteArray fileName = QFile::encodeName(file);
    const int fd
        = ::open(fileName.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

// Each write replaces the file with a new one (QSettings writes atomically), so a new inode tells
// that a write went through; QSettings' own status keeps its first error for good.
std::optional<ino_t> versionOf(const QString &file)
{
    struct stat info { };
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}

// QSettings also writes by itself once its thread's event loop turns after a change: those writes
// go through UserDefaults::sync too, so each has its lock file checked and its outcome told.
class SettingsFile : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QSettings::event(event);
        UserDefaults::sync();
        return true;
    }
};

struct Store {
    QMutex mutex;
    std::unique_ptr<QSettings> settings;
    // A name that is not a regular file could hold QSettings for good (a FIFO): such a run keeps
    // its settings here, in memory only, and never writes over what is there.
    std::optional<QVariantMap> inMemory;
    QString file;
    // Values set or removed since the file last took them.
    bool unsaved = false;

    QString path() const { return file.isEmpty() ? platformSettingsFile() : file; }

    // Null while the settings live in memory.
    QSettings *current()
    {
        if (settings || inMemory)
            return settings.get();
        const QString name = path();
        if (StoredFile::isRegularOrAbsent(name)) {
            makeOwnerOnly(name, file.isEmpty());
            settings = std::make_unique<SettingsFile>(name, QSettings::IniFormat);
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
    store().unsaved = true;
    if (QSettings *settings = store().current())
        settings->setValue(key, value);
    else
        store().inMemory->insert(key, value);
}

void remove(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    store().unsaved = true;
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
    const QString file = settings->fileName();
    QString reason;
    // Checked before QSettings takes the lock: it would wait on a FIFO there for good.
    if (!StoredFile::isRegularOrAbsent(lockFileOf(file), &reason, StoredFile::Links::Refuse)) {
        lock.unlock();
        WriteFailure::report(file, QStringLiteral("its lock file cannot be used: %1").arg(reason));
        return false;
    }
    const std::optional<ino_t> before = versionOf(file);
    settings->sync();
    if (versionOf(file) != before) {
        store().unsaved = false;
        lock.unlock();
        WriteFailure::reportWritten();
        return true;
    }
    if (!store().unsaved || settings->status() != QSettings::AccessError) {
        store().unsaved = false;
        return true;
    }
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
    if (!StoredFile::isRegularOrAbsent(name, &reason)) {
        if (problem)
            *problem = QStringLiteral("the settings file %1 cannot be used: %2").arg(name, reason);
        return false;
    }
    if (!StoredFile::isRegularOrAbsent(lockFileOf(name), &reason, StoredFile::Links::Refuse)) {
        if (problem)
            *problem = QStringLiteral("the settings lock file %1 cannot be used: %2").arg(lockFileOf(name), reason);
        return false;
    }
    return true;
}

void useFile(const QString &path)
{
    QMutexLocker lock(&store().mutex);
    store().reset();
    store().file = path;
}

} // namespace UserDefaults

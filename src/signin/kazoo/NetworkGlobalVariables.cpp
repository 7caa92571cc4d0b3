#include "signin/kazoo/NetworkGlobalVariables.h"

#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/Log.h"
#include "base/StoredFile.h"

#include <QFile>
#include <QMutex>
#include <QUrl>

#include <optional>

namespace {

struct Caches {
    QMutex mutex;
    std::optional<QString> officeHost;
    std::optional<QString> domain;
};

Caches &caches()
{
    static Caches c;
    return c;
}

// A text that parses as a URL with a host stands for that host; anything else
// ("host", "host:port") is kept whole.
QString hostOf(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty() ? url.host() : text;
}

QString readText(const QString &name)
{
    // Each file holds one host name or zone.
    constexpr qint64 kMaximumSize = 64 * 1024;
    const QString path = AppPaths::dataFile(name);
    if (!QFile::exists(path))
        return QString(QLatin1String(""));
    QString error;
    const auto bytes = StoredFile::read(path, kMaximumSize, &error);
    if (!bytes) {
        APP_LOG_ERROR(QStringLiteral("%1 not read: %2").arg(name, error));
        return QString(QLatin1String(""));
    }
    return QString::fromUtf8(*bytes);
}

// The office host is where the next automatic sign-in sends its credentials: no one else may read
// or change it, also when an older version left the file open.
void writeText(const QString &name, const QString &text)
{
    QString error;
    if (!AtomicFile::write(AppPaths::dataFile(name), text.toUtf8(), AtomicFile::Access::OwnerOnly, &error))
        APP_LOG_WARN(QStringLiteral("Could not write %1: %2").arg(name, error));
}

} // namespace

QString NetworkGlobalVariables::officeHostFileName()
{
    return QStringLiteral(".zone.telvooffice");
}

QString NetworkGlobalVariables::domainFileName()
{
    return QStringLiteral("domain.telvooffice");
}

void NetworkGlobalVariables::storeOfficeHost(const QString &text)
{
    if (text.isNull())
        return;
    QMutexLocker lock(&caches().mutex);
    const std::optional<QString> previous = caches().officeHost;
    caches().officeHost = hostOf(text);
    if (previous == caches().officeHost)
        return;
    writeText(officeHostFileName(), text);
}

QString NetworkGlobalVariables::officeHost(const QString &defaultHost)
{
    QMutexLocker lock(&caches().mutex);
    qInfo("Host: %s", qUtf8Printable(caches().officeHost.value_or(QString())));
    if (!caches().officeHost) {
        caches().officeHost = hostOf(readText(officeHostFileName()));
        qInfo("Host: %s", qUtf8Printable(*caches().officeHost));
    }
    return caches().officeHost->isEmpty() ? defaultHost : *caches().officeHost;
}

QString NetworkGlobalVariables::storedDomain()
{
    QMutexLocker lock(&caches().mutex);
    if (!caches().domain)
        caches().domain = readText(domainFileName());
    return *caches().domain;
}

void NetworkGlobalVariables::updateDomain(const QString &domain)
{
    if (domain.isNull())
        return;
    const QString old = storedDomain();
    if (old == domain)
        return;
    qInfo("Updating domain %s -> %s", qUtf8Printable(old), qUtf8Printable(domain));
    QMutexLocker lock(&caches().mutex);
    caches().domain = domain;
    writeText(domainFileName(), domain);
}

QString NetworkGlobalVariables::supportRegion()
{
    const QString host = officeHost(QString(QLatin1String("")));
    if (host.startsWith(QLatin1String("office2.")))
        return QStringLiteral("de");
    if (host.startsWith(QLatin1String("office.")))
        return QString(QLatin1String(""));
    return storedDomain().endsWith(QLatin1String(".de")) ? QStringLiteral("de") : QString(QLatin1String(""));
}

void NetworkGlobalVariables::resetCaches()
{
    QMutexLocker lock(&caches().mutex);
    caches().officeHost.reset();
    caches().domain.reset();
}

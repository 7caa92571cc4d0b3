#include "platform/LogindSleepSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QtDebug>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepSource::LogindSleepSource(std::chrono::milliseconds longestHold, QObject *parent)
    : SystemSleepSource(parent)
{
    longestHold_.setSingleShot(true);
    longestHold_.setInterval(longestHold);
    connect(&longestHold_, &QTimer::timeout, this, &LogindSleepSource::releaseSleepDelay);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qWarning("No system bus: sleep and wake are not followed");
        return;
    }
    bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    takeSleepDelay();
}

LogindSleepSource::~LogindSleepSource()
{
    closeInhibitor();
}

void LogindSleepSource::takeSleepDelay()
{
    if (inhibitor_ >= 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Telvo Office") << QStringLiteral("Signing out before sleep")
         << QStringLiteral("delay");
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError()) {
            qWarning().noquote() << "No sleep delay from logind:" << reply.error().message();
            return;
        }
        // Too late for a sleep already under way, or taken twice: the reply's copy closes by itself.
        if (sleeping_ || inhibitor_ >= 0 || !reply.value().isValid())
            return;
        inhibitor_ = dup(reply.value().fileDescriptor());
        emit sleepDelayTaken();
    });
}

void LogindSleepSource::prepareForSleep(bool sleeping)
{
    sleeping_ = sleeping;
    if (sleeping) {
        if (inhibitor_ >= 0)
            longestHold_.start();
        emit willSleep();
        return;
    }
    longestHold_.stop();
    takeSleepDelay();
    emit didWake();
}

void LogindSleepSource::releaseSleepDelay()
{
    if (!sleeping_)
        return;
    longestHold_.stop();
    closeInhibitor();
}

void LogindSleepSource::closeInhibitor()
{
    // Closing our descriptor lets logind go on.
    if (inhibitor_ >= 0)
        ::close(inhibitor_);
    inhibitor_ = -1;
}

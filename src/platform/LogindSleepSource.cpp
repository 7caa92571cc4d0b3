#include "platform/LogindSleepSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtDebug>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepSource::LogindSleepSource(QDBusConnection bus, std::chrono::milliseconds longestHold, QObject *parent)
    : SystemSleepSource(parent)
    , bus_(std::move(bus))
{
    longestHold_.setSingleShot(true);
    longestHold_.setInterval(longestHold);
    connect(&longestHold_, &QTimer::timeout, this, &LogindSleepSource::releaseSleepDelay);
    if (!bus_.isConnected()) {
        qWarning("No system bus: sleep and wake are not followed");
        return;
    }
    bus_.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    takeSleepDelay();
}

void LogindSleepSource::takeSleepDelay()
{
    if (inhibitor_.isValid())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Telvo Office") << QStringLiteral("Signing out before sleep")
         << QStringLiteral("delay");
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError()) {
            qWarning().noquote() << "No sleep delay from logind:" << reply.error().message();
            return;
        }
        if (sleeping_)
            return; // Too late for this sleep: the descriptor closes with the reply.
        inhibitor_ = reply.value();
        emit sleepDelayTaken();
    });
}

void LogindSleepSource::prepareForSleep(bool sleeping)
{
    sleeping_ = sleeping;
    if (sleeping) {
        if (inhibitor_.isValid())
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
    // Closing our copy of the descriptor lets logind go on.
    inhibitor_ = QDBusUnixFileDescriptor();
}

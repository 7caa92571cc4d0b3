#include "platform/FreedesktopNotifier.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent)
    : DesktopNotifier(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::post(const QString &tag, const QString &title, const QString &body, const QStringList &actions)
{
    withdraw(tag);
    const quint64 generation = nextGeneration_++;
    generations_.insert(tag, generation);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // No expiry: a ringing call's notification stays until the call is answered or over.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(2)},
                            {QStringLiteral("category"), QStringLiteral("call.incoming")}};
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << body << actions << hints << int(0);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, tag, generation] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            APP_LOG_WARN(QStringLiteral("Desktop notification not shown : %1").arg(reply.error().message()));
            return;
        }
        posted(tag, generation, reply.value());
    });
}

void FreedesktopNotifier::posted(const QString &tag, quint64 generation, uint id)
{
    if (generations_.value(tag) != generation) {
        closeOnServer(id);
        return;
    }
    idsByTag_.insert(tag, id);
}

void FreedesktopNotifier::withdraw(const QString &tag)
{
    generations_.remove(tag);
    if (idsByTag_.contains(tag))
        closeOnServer(idsByTag_.take(tag));
}

void FreedesktopNotifier::closeOnServer(uint id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    const QString tag = idsByTag_.key(id);
    if (tag.isNull())
        return;
    emit actionInvoked(tag, actionKey);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint)
{
    const QString tag = idsByTag_.key(id);
    if (tag.isNull())
        return;
    idsByTag_.remove(tag);
    generations_.remove(tag);
}

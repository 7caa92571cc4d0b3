#include "platform/FreedesktopNotifier.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

// Receives the server's signals with their sender. It listens to any sender, because matching by
// the server's well-known name drops signals while the bus owner of that name is still being looked
// up; the sender is checked against the server that answered instead.
class FreedesktopNotifier::SignalListener : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit SignalListener(FreedesktopNotifier &owner)
        : owner_(owner)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const bool listening = bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                           SLOT(onActionInvoked(uint, QString)))
            && bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                           SLOT(onNotificationClosed(uint, uint)));
        if (!listening)
            APP_LOG_WARN(
                QStringLiteral("Desktop notification buttons will not be heard : %1").arg(bus.lastError().message()));
    }

public slots:
    void onActionInvoked(uint id, const QString &actionKey) { owner_.actionFrom(message().service(), id, actionKey); }
    void onNotificationClosed(uint id, uint) { owner_.closedBy(message().service(), id); }

private:
    FreedesktopNotifier &owner_;
};

FreedesktopNotifier::FreedesktopNotifier(QObject *parent)
    : DesktopNotifier(parent)
    , listener_(std::make_unique<SignalListener>(*this))
{
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::post(const QString &tag, const QString &title, const QString &body,
                               const QStringList &actions)
{
    withdraw(tag);
    const quint64 generation = nextGeneration_++;
    generations_.insert(tag, generation);
    ++postsInFlight_;
    // Asked at every post: the server may have been replaced by one that reads bodies differently.
    const QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, tag, generation, title, body, actions] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        // A server that does not say is taken to read markup: escaped text is safe on either kind.
        const bool bodyMarkup = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
        send(tag, generation, title, bodyMarkup ? body.toHtmlEscaped() : body, actions);
    });
}

void FreedesktopNotifier::send(const QString &tag, quint64 generation, const QString &title, const QString &serverBody,
                               const QStringList &actions)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // No expiry: a ringing call's notification stays until the call is answered or over.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(2)},
                            {QStringLiteral("category"), QStringLiteral("call.incoming")}};
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << serverBody << actions << hints
         << int(0);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, tag, generation] {
        watcher->deleteLater();
        --postsInFlight_;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            if (postsInFlight_ == 0)
                earlyActions_.clear();
            APP_LOG_WARN(QStringLiteral("Desktop notification not shown : %1").arg(reply.error().message()));
            if (generations_.value(tag) == generation)
                emit notShown(tag);
            return;
        }
        posted(tag, generation, reply.value(), reply.reply().service());
    });
}

void FreedesktopNotifier::posted(const QString &tag, quint64 generation, uint id, const QString &server)
{
    server_ = server;
    if (generations_.value(tag) != generation) {
        closeOnServer(id);
    } else {
        idsByTag_.insert(tag, id);
    }
    const QList<EarlyAction> early = std::exchange(earlyActions_, {});
    for (const EarlyAction &action : early)
        actionFrom(action.sender, action.id, action.actionKey);
}

void FreedesktopNotifier::withdraw(const QString &tag)
{
    generations_.remove(tag);
    if (idsByTag_.contains(tag))
        closeOnServer(idsByTag_.take(tag));
}

void FreedesktopNotifier::closeOnServer(uint id)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

void FreedesktopNotifier::actionFrom(const QString &sender, uint id, const QString &actionKey)
{
    const QString tag = idsByTag_.key(id);
    if (tag.isNull() && postsInFlight_ > 0) {
        earlyActions_.append({sender, id, actionKey});
        return;
    }
    if (sender != server_ || tag.isNull())
        return;
    emit actionInvoked(tag, actionKey);
}

void FreedesktopNotifier::closedBy(const QString &sender, uint id)
{
    const QString tag = idsByTag_.key(id);
    if (sender != server_ || tag.isNull())
        return;
    idsByTag_.remove(tag);
    generations_.remove(tag);
}

#include "FreedesktopNotifier.moc"

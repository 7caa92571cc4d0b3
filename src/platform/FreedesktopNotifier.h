#pragma once

#include "platform/DesktopNotifier.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// Desktop notifications over org.freedesktop.Notifications on the session bus. Every call is
// asynchronous: nothing here waits for the notification server.
class FreedesktopNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QObject *parent = nullptr);
    ~FreedesktopNotifier() override;

    void post(const QString &tag, const QString &title, const QString &body, const QStringList &actions) override;
    void withdraw(const QString &tag) override;

private:
    class SignalListener;

    // The body as the server reads it: escaped for one that reads markup, as a caller's name may hold some.
    void send(const QString &tag, quint64 generation, const QString &title, const QString &serverBody,
              const QStringList &actions);
    void posted(const QString &tag, quint64 generation, uint id, const QString &server);
    void closeOnServer(uint id);
    // Only the server that shows our notifications may report on them.
    void actionFrom(const QString &sender, uint id, const QString &actionKey);
    void closedBy(const QString &sender, uint id);

    std::unique_ptr<SignalListener> listener_;
    QString server_; // the bus connection that answered our last post
    QHash<QString, uint> idsByTag_;
    // Which post of a tag is the live one: an answer to an older post is closed at once.
    QHash<QString, quint64> generations_;
    quint64 nextGeneration_ = 1;
    // The bus may hand over a button press before the reply that names its notification.
    struct EarlyAction {
        QString sender;
        uint id;
        QString actionKey;
    };
    QList<EarlyAction> earlyActions_;
    int postsInFlight_ = 0;
};

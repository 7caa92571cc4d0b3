#pragma once

#include "platform/DesktopNotifier.h"

#include <QHash>
#include <QSet>

// Desktop notifications over org.freedesktop.Notifications on the session bus. Every call is
// asynchronous: nothing here waits for the notification server.
class FreedesktopNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QObject *parent = nullptr);

    void post(const QString &tag, const QString &title, const QString &body, const QStringList &actions) override;
    void withdraw(const QString &tag) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void posted(const QString &tag, quint64 generation, uint id);
    void closeOnServer(uint id);

    QHash<QString, uint> idsByTag_;
    // Which post of a tag is the live one: an answer to an older post is closed at once.
    QHash<QString, quint64> generations_;
    quint64 nextGeneration_ = 1;
};

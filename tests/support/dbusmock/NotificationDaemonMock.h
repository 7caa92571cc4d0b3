#pragma once

#include <QProcess>
#include <QStringList>

// python3-dbusmock's notification server (org.freedesktop.Notifications) on this process's
// session bus: it records every call made to it and emits the signals a test asks for.
class NotificationDaemonMock {
public:
    NotificationDaemonMock() = default;
    ~NotificationDaemonMock();
    NotificationDaemonMock(const NotificationDaemonMock &) = delete;
    NotificationDaemonMock &operator=(const NotificationDaemonMock &) = delete;

    // Starts it and waits until it owns its name. A server with "body-markup" reads markup in a body.
    bool start(const QString &capabilities = QStringLiteral("body actions persistence"));
    // "Notify <title> <body> <actions joined by |>" and "CloseNotification <id>", in order; the
    // questions about its capabilities are left out.
    QStringList calls() const;
    bool waitForCall(const QString &line, int timeoutMs = 10000) const;
    // The server's signal that the user pressed the action's button on notification `id`.
    bool emitAction(uint id, const QString &actionKey) const;
    // From now on the server reports this action on each new notification before it answers the
    // post, as a button pressed while the answer is on its way would reach the poster.
    bool pressBeforeAnswering(const QString &actionKey) const;

private:
    QProcess server_;
};

#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

class FakeKazooServer;

// The test driver run as a child process: commands in, one JSON event per line out.
class DriverProcess {
public:
    using Match = std::function<bool(const QJsonObject &)>;

    // The password of the fake server's office user (tests/fixtures/kazoo/answers/routes.json).
    static const QString kPassword;

    ~DriverProcess();

    // Starts the driver and waits for its "ready" event.
    bool start(const QStringList &arguments);
    // Writes the server's CA into dataDir and starts the driver there signing in as the office user, on SIP port 5060.
    bool startSigningIn(const FakeKazooServer &server, const QString &dataDir);
    void send(const QString &command);
    // The first event after the last one matched that satisfies `match`.
    std::optional<QJsonObject> waitFor(const Match &match, int timeoutMs = 20000);
    // Sends "quit" and waits for the exit; its exit code, or -1 when it had to be killed.
    int quit(int timeoutMs = 20000);

    QList<QJsonObject> events() const { return events_; }
    // Takes in every event the driver has written so far, without waiting for more.
    void catchUp();
    QByteArray standardError() const { return stderr_; }
    qint64 processId() const { return process_.processId(); }

    static Match event(const QString &name);
    static Match connection(const QString &state);
    static Match callState(int state);

private:
    void readEvents();

    QProcess process_;
    QByteArray pending_;
    QByteArray stderr_;
    QList<QJsonObject> events_;
    qsizetype nextUnmatched_ = 0;
};

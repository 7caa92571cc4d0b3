#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

// One sipp run of a scenario in tests/fixtures/sipp, over TCP on 127.0.0.1, with every
// message it sees or sends recorded for the test to read.
class SippScenario {
public:
    // Keys fill the scenario's [name] fields; a remote makes sipp the client.
    SippScenario(const QString &scenario, int localPort, const QMap<QString, QString> &keys = {},
                 const QString &remote = {}, const QString &transport = QStringLiteral("t1"));
    ~SippScenario();

    // The loopback address sipp binds, 127.0.0.1 unless told: another one (127.0.0.2) is a host that
    // is not the proxy's own, so the proxy routes in-dialog requests to it.
    void setLocalAddress(const QString &address) { localAddress_ = address; }
    bool start();
    void stop();
    bool waitForFinished(std::chrono::milliseconds timeout);
    int exitCode() const { return process_.exitCode(); }

    struct LoggedMessage {
        qint64 atMicroseconds; // sipp's time stamp of the entry, since the epoch
        QString text;
    };
    // The recorded messages with sipp's time stamps, in the order sipp logged them.
    QList<LoggedMessage> loggedMessages() const;
    // The recorded messages, split where sipp separates them; requests and answers alike.
    QStringList messages() const;
    // The messages that start with this request line or status line start ("REGISTER", "SIP/2.0 200").
    QStringList messagesStartingWith(const QString &start) const;
    // Waits until that many such messages were recorded.
    bool waitForMessages(const QString &start, int count, std::chrono::milliseconds timeout);

private:
    bool writeScenario() const;

    QString scenario_;
    int localPort_;
    QMap<QString, QString> keys_;
    QString remote_;
    QString transport_;
    QString localAddress_ = QStringLiteral("127.0.0.1");
    QTemporaryDir dir_;
    QProcess process_;
};

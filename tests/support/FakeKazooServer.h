#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

// The fake Kazoo back-end and accounts service (tests/fixtures/kazoo/fake_kazoo.py),
// started on a free port (or a given one) and stopped with the object.
class FakeKazooServer {
public:
    struct RecordedRequest {
        QString method;
        QString path;
        QString query;
        QMap<QString, QString> headers; // names in lower case
        QString body;
        int connection = 0;

        QString header(const QString &name) const { return headers.value(name.toLower()); }
    };

    FakeKazooServer();
    ~FakeKazooServer();
    FakeKazooServer(const FakeKazooServer &) = delete;
    FakeKazooServer &operator=(const FakeKazooServer &) = delete;

    // Port 0 picks a free one. False when the server did not come up.
    bool start(quint16 port = 0);
    void stop();

    quint16 port() const { return port_; }
    // "localhost:PORT", or "localhost" on 443.
    QString officeHost() const;
    // The accounts-service base URL of the same server.
    QString accountsBaseURL() const;
    QList<QSslCertificate> caCertificates() const;

    // Per-path switch ("METHOD /path"): {"status", "answer" | "body" | "raw", "headers", "delay_ms", "hold",
    // "fault"}; "fault" is "cut", "redirect" or "html" (with "status", a web page of that status), an answer
    // that is no usable answer. A 4xx "status" alone answers with the back-end's error envelope.
    void setSwitch(const QString &methodAndPath, const QJsonObject &behaviour);
    void clearSwitches();
    // Lets requests held with {"hold": name} be answered.
    void release(const QString &name);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    int connectionCount() const;

    // A port on which nothing listens.
    static quint16 closedPort();

private:
    void writeSwitches();

    QTemporaryDir state_;
    QProcess process_;
    QMap<QString, QJsonObject> switches_;
    quint16 port_ = 0;
};

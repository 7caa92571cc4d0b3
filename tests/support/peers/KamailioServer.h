#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Kamailio as registrar and proxy on 127.0.0.1:7000 (UDP and TCP) for domain "example.test",
// with digest users of our choosing and locations in memory; started and stopped by the test.
class KamailioServer {
public:
    static constexpr int kPort = 7000;
    static QString realm() { return QStringLiteral("example.test"); }

    explicit KamailioServer(const QMap<QString, QString> &passwords = {{QStringLiteral("alice"), QStringLiteral("alicepw")},
                                                                       {QStringLiteral("bob"), QStringLiteral("bobpw")}});
    ~KamailioServer();

    bool start();
    void stop();

    // The contacts the registrar holds for the user, through its control socket.
    QStringList bindings(const QString &user) const;
    QString logText() const;

private:
    bool writeConfiguration() const;

    QMap<QString, QString> passwords_;
    QTemporaryDir dir_;
    QProcess process_;
};

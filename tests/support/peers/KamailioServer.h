#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Kamailio as registrar and proxy on 127.0.0.1:7000 (UDP and TCP) for one domain ("example.test"
// unless told), with digest users of our choosing and locations in memory; started and stopped by the test.
class KamailioServer {
public:
    static constexpr int kPort = 7000;
    static QString defaultRealm() { return QStringLiteral("example.test"); }

    explicit KamailioServer(const QMap<QString, QString> &passwords
                            = {{QStringLiteral("alice"), QStringLiteral("alicepw")},
                               {QStringLiteral("bob"), QStringLiteral("bobpw")}},
                            const QString &realm = defaultRealm());

    const QString &realm() const { return realm_; }
    ~KamailioServer();

    bool start();
    void stop();

    // The contacts the registrar holds for the user, through its control socket.
    QStringList bindings(const QString &user) const;
    // A contact for an hour for a user that does not register itself (a sipp answering peer).
    bool addBinding(const QString &user, const QString &contact) const;
    QString logText() const;

private:
    bool writeConfiguration() const;
    std::optional<QByteArray> control(const QStringList &command) const;

    QMap<QString, QString> passwords_;
    QString realm_;
    QTemporaryDir dir_;
    QProcess process_;
};

#pragma once

#include <QString>

// What SIP registration needs from sign-in: user name, password, realm and outbound proxy.
class MRXSIPLoginCredentials {
public:
    MRXSIPLoginCredentials(const QString &username, const QString &password, const QString &realm,
                           const QString &proxy);

    const QString &username() const { return username_; }
    const QString &password() const { return password_; }
    const QString &realm() const { return realm_; }
    const QString &proxy() const { return proxy_; }

    // For log lines: the password is never written out.
    QString description() const;

private:
    QString username_;
    QString password_;
    QString realm_;
    QString proxy_;
};

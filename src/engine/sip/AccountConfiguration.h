#pragma once

#include <QString>

// Domain, user, password and outbound proxy of the one SIP account; never null texts.
class AccountConfiguration {
public:
    AccountConfiguration(const QString &domain, const QString &user, const QString &password,
                         const QString &outboundProxy);

    QString domain;
    QString userName;
    QString password;
    QString outboundProxy;
};

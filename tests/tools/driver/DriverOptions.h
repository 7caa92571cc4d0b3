#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The driver's command line: who signs in, where its files go, which test CA it trusts.
struct DriverOptions {
    QString officeHost;
    QString email;
    QString password;
    QString account;
    QString token;
    QString dataDir;
    QString caFile;
    QString accountsUrl;
    int sipPort = 5060;

    bool signsInWithToken() const { return !token.isEmpty(); }

    // No value, and the reason in `problem`, when the arguments cannot drive a sign-in.
    static std::optional<DriverOptions> parse(const QStringList &arguments, QString *problem);
};

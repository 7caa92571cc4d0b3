#pragma once

#include "base/Error.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// Stores, reads and deletes one password per service and account in the Secret Service.
// Calls are synchronous: each waits for its keyring job in a local event loop, so callers
// must allow for events being delivered while they wait. A keyring that does not answer
// within the wait limit counts as holding no password.
class PQKeychain {
public:
    static constexpr auto kErrorDomain = "com.pellquin.pqkeychain";
    static constexpr qint64 kMissingArgument = -1001;
    static constexpr qint64 kNoAnswer = -1002;
    static constexpr std::chrono::milliseconds kDefaultWaitLimit{10000};

    static void setWaitLimit(std::chrono::milliseconds limit);

    // Null when there is no item or it holds no text.
    static QString passwordForService(const QString &service, const QString &account, Error *error = nullptr);
    static QByteArray passwordDataForService(const QString &service, const QString &account, Error *error = nullptr);

    static bool deletePasswordForService(const QString &service, const QString &account, Error *error = nullptr);

    // Replaces any stored password, so at most one item exists per service and account.
    static bool setPassword(const QString &password, const QString &service, const QString &account,
                            Error *error = nullptr);
    static bool setPasswordData(const QByteArray &data, const QString &service, const QString &account,
                                Error *error = nullptr);
};

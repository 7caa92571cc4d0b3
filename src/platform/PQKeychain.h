#pragma once

#include "base/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

// Stores, reads and deletes one password per service and account in the Secret Service. Nothing
// here waits: every call returns at once and its answer comes later as a queued call on the
// context object's thread, never when the context is gone. A keyring that does not answer within
// the wait limit is given up with a log line; its job ends in the keyring's own time, and the jobs
// started after it wait for that (QtKeychain runs one at a time): the keyring counts as stalled
// from the first give-up until a job ends.
class PQKeychain {
public:
    static constexpr auto kErrorDomain = "com.pellquin.pqkeychain";
    static constexpr qint64 kMissingArgument = -1001;
    static constexpr qint64 kNoAnswer = -1002;
    static constexpr std::chrono::milliseconds kDefaultWaitLimit{10000};
    // Posted once per stall, at its first give-up, so the window can say it once.
    static constexpr auto kStalledNotification = "KeychainStalledNotification";

    // Failed when error.code is not 0; a read that finds no item or an empty one gives null data.
    struct Answer {
        QByteArray data;
        Error error;

        bool succeeded() const { return error.code == 0; }
        QString password() const { return data.isEmpty() ? QString() : QString::fromUtf8(data); }
    };
    using Reply = std::function<void(const Answer &)>;

    static void setWaitLimit(std::chrono::milliseconds limit);

    static bool isStalled();
    // Calls back, as a queued call on the context, once the stalled keyring answers again; at once
    // when it is not stalled. Never when the context is gone.
    static void whenAnswering(QObject *context, std::function<void()> callback);

    static void passwordForService(const QString &service, const QString &account, QObject *context, Reply reply);
    static void deletePasswordForService(const QString &service, const QString &account, QObject *context, Reply reply);
    // Replaces any stored password, so at most one item exists per service and account.
    static void setPassword(const QString &password, const QString &service, const QString &account, QObject *context,
                            Reply reply);
    static void setPasswordData(const QByteArray &data, const QString &service, const QString &account,
                                QObject *context, Reply reply);
};

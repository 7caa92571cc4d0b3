#include "platform/PQKeychain.h"

#include "base/Log.h"

#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

std::atomic<std::chrono::milliseconds::rep> &waitLimitMs()
{
    static std::atomic<std::chrono::milliseconds::rep> limit{PQKeychain::kDefaultWaitLimit.count()};
    return limit;
}

PQKeychain::Answer failure(qint64 code, const QString &description)
{
    return {{}, {QString::fromLatin1(PQKeychain::kErrorDomain), code, description, {}}};
}

void answerLater(QObject *context, PQKeychain::Reply reply, PQKeychain::Answer answer)
{
    QMetaObject::invokeMethod(
        context,
        [reply = std::move(reply), answer = std::move(answer)] {
            if (reply)
                reply(answer);
        },
        Qt::QueuedConnection);
}

void missingArgument(QObject *context, PQKeychain::Reply reply)
{
    answerLater(context, std::move(reply),
                failure(PQKeychain::kMissingArgument, QStringLiteral("Missing service, account or password")));
}

// Starts the job and answers once: with its result, or with "no answer" at the wait limit. The
// insecure plain-text fallback stays off: without a keyring nothing is stored. The job deletes
// itself when it ends, however late that is.
void run(QKeychain::Job *job, QObject *context, PQKeychain::Reply reply)
{
    struct Pending {
        QPointer<QObject> context;
        PQKeychain::Reply reply;
        bool answered = false;

        void answer(PQKeychain::Answer result)
        {
            if (std::exchange(answered, true) || !context)
                return;
            answerLater(context, std::move(reply), std::move(result));
        }
    };
    auto pending = std::make_shared<Pending>(Pending{context, std::move(reply)});
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *finished) {
        if (finished->error() == QKeychain::NoError) {
            const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished);
            pending->answer({read ? read->binaryData() : QByteArray(), {}});
            return;
        }
        // "No keyring" and "no password" can look alike on the Secret Service: keep the text.
        APP_LOG_DEBUG(QStringLiteral("Keychain: %1 (%2)").arg(finished->errorString()).arg(finished->error()));
        pending->answer(failure(finished->error(), finished->errorString()));
    });
    job->start();
    if (!pending->reply)
        return;
    const auto limit = std::chrono::milliseconds(waitLimitMs().load());
    QTimer::singleShot(limit, context, [pending, limit] {
        if (pending->answered)
            return;
        APP_LOG_ERROR(
            QStringLiteral("Keychain: no answer from the Secret Service within %1 ms; given up").arg(limit.count()));
        pending->answer(failure(PQKeychain::kNoAnswer, QStringLiteral("The keyring did not answer")));
    });
}

} // namespace

void PQKeychain::setWaitLimit(std::chrono::milliseconds limit)
{
    waitLimitMs() = limit.count();
}

void PQKeychain::passwordForService(const QString &service, const QString &account, QObject *context, Reply reply)
{
    if (service.isNull() || account.isNull())
        return missingArgument(context, std::move(reply));
    auto *read = new QKeychain::ReadPasswordJob(service);
    read->setKey(account);
    run(read, context, std::move(reply));
}

void PQKeychain::deletePasswordForService(const QString &service, const QString &account, QObject *context, Reply reply)
{
    if (service.isNull() || account.isNull())
        return missingArgument(context, std::move(reply));
    auto *removal = new QKeychain::DeletePasswordJob(service);
    removal->setKey(account);
    run(removal, context, std::move(reply));
}

void PQKeychain::setPassword(const QString &password, const QString &service, const QString &account, QObject *context,
                             Reply reply)
{
    if (password.isNull())
        return missingArgument(context, std::move(reply));
    setPasswordData(password.toUtf8(), service, account, context, std::move(reply));
}

void PQKeychain::setPasswordData(const QByteArray &data, const QString &service, const QString &account,
                                 QObject *context, Reply reply)
{
    if (data.isNull() || service.isNull() || account.isNull())
        return missingArgument(context, std::move(reply));
    // Jobs run one at a time in the order started: the removal is done before the write.
    auto *removal = new QKeychain::DeletePasswordJob(service);
    removal->setKey(account);
    run(removal, context, {});
    auto *write = new QKeychain::WritePasswordJob(service);
    write->setKey(account);
    write->setBinaryData(data);
    run(write, context, std::move(reply));
}

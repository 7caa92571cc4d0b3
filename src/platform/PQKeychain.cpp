#include "platform/PQKeychain.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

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

// From the first give-up until a job ends, and who waits for that end.
struct Stall {
    QMutex mutex;
    bool stalled = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

Stall &stall()
{
    static Stall state;
    return state;
}

void callLater(QObject *context, std::function<void()> callback)
{
    QMetaObject::invokeMethod(context, std::move(callback), Qt::QueuedConnection);
}

void noteGiveUp()
{
    bool first = false;
    {
        const QMutexLocker lock(&stall().mutex);
        first = !std::exchange(stall().stalled, true);
    }
    if (first)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(PQKeychain::kStalledNotification));
}

void noteJobEnded()
{
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    {
        const QMutexLocker lock(&stall().mutex);
        if (!std::exchange(stall().stalled, false))
            return;
        waiting.swap(stall().waiting);
    }
    APP_LOG_INFO(QStringLiteral("Keychain: the Secret Service answers again"));
    for (auto &[context, callback] : waiting)
        if (context)
            callLater(context, std::move(callback));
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
        noteJobEnded();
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
        noteGiveUp();
        pending->answer(failure(PQKeychain::kNoAnswer, QStringLiteral("The keyring did not answer")));
    });
}

} // namespace

void PQKeychain::setWaitLimit(std::chrono::milliseconds limit)
{
    waitLimitMs() = limit.count();
}

bool PQKeychain::isStalled()
{
    const QMutexLocker lock(&stall().mutex);
    return stall().stalled;
}

void PQKeychain::whenAnswering(QObject *context, std::function<void()> callback)
{
    {
        const QMutexLocker lock(&stall().mutex);
        if (stall().stalled) {
            stall().waiting.emplace_back(context, std::move(callback));
            return;
        }
    }
    callLater(context, std::move(callback));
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

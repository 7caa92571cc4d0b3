#include "platform/PQKeychain.h"

#include "base/Log.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

void fail(Error *error, qint64 code, const QString &description)
{
    if (error)
        *error = {QString::fromLatin1(PQKeychain::kErrorDomain), code, description, {}};
}

bool missingArgument(Error *error)
{
    fail(error, PQKeychain::kMissingArgument, QStringLiteral("Missing service, account or password"));
    return false;
}

std::atomic<std::chrono::milliseconds::rep> &waitLimitMs()
{
    static std::atomic<std::chrono::milliseconds::rep> limit{PQKeychain::kDefaultWaitLimit.count()};
    return limit;
}

// Runs the job to its end, or until the wait limit. The insecure plain-text fallback stays
// off: without a keyring nothing is stored. A job that outlives the wait deletes itself when
// it ends, so a keyring that answers late never reaches a job already gone.
bool run(std::unique_ptr<QKeychain::Job> &job, Error *error)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&finished] { finished = true; });
    limit.start(std::chrono::milliseconds(waitLimitMs().load()));
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        APP_LOG_ERROR(QStringLiteral("Keychain: no answer from the Secret Service within %1 ms; no stored password")
                          .arg(waitLimitMs().load()));
        QObject::disconnect(job.get(), nullptr, &loop, nullptr);
        job.release()->setAutoDelete(true);
        fail(error, PQKeychain::kNoAnswer, QStringLiteral("The keyring did not answer"));
        return false;
    }
    if (job->error() == QKeychain::NoError)
        return true;
    // "No keyring" and "no password" can look alike on the Secret Service: keep the text.
    APP_LOG_DEBUG(QStringLiteral("Keychain: %1 (%2)").arg(job->errorString()).arg(job->error()));
    fail(error, job->error(), job->errorString());
    return false;
}

} // namespace

void PQKeychain::setWaitLimit(std::chrono::milliseconds limit)
{
    waitLimitMs() = limit.count();
}

QString PQKeychain::passwordForService(const QString &service, const QString &account, Error *error)
{
    const QByteArray data = passwordDataForService(service, account, error);
    return data.isEmpty() ? QString() : QString::fromUtf8(data);
}

QByteArray PQKeychain::passwordDataForService(const QString &service, const QString &account, Error *error)
{
    if (service.isNull() || account.isNull()) {
        missingArgument(error);
        return {};
    }
    auto *read = new QKeychain::ReadPasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(read);
    read->setKey(account);
    return run(job, error) ? read->binaryData() : QByteArray();
}

bool PQKeychain::deletePasswordForService(const QString &service, const QString &account, Error *error)
{
    if (service.isNull() || account.isNull())
        return missingArgument(error);
    auto *removal = new QKeychain::DeletePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(removal);
    removal->setKey(account);
    return run(job, error);
}

bool PQKeychain::setPassword(const QString &password, const QString &service, const QString &account, Error *error)
{
    if (password.isNull())
        return missingArgument(error);
    return setPasswordData(password.toUtf8(), service, account, error);
}

bool PQKeychain::setPasswordData(const QByteArray &data, const QString &service, const QString &account, Error *error)
{
    if (data.isNull() || service.isNull() || account.isNull())
        return missingArgument(error);
    deletePasswordForService(service, account);
    auto *write = new QKeychain::WritePasswordJob(service);
    std::unique_ptr<QKeychain::Job> job(write);
    write->setKey(account);
    write->setBinaryData(data);
    return run(job, error);
}

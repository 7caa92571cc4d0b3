#include "platform/PQKeychain.h"

#include "base/Log.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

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

// Runs the job to its end. The insecure plain-text fallback stays off: without a keyring
// nothing is stored.
bool run(QKeychain::Job &job, Error *error)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (job.error() == QKeychain::NoError)
        return true;
    // "No keyring" and "no password" can look alike on the Secret Service: keep the text.
    APP_LOG_DEBUG(QStringLiteral("Keychain: %1 (%2)").arg(job.errorString()).arg(job.error()));
    fail(error, job.error(), job.errorString());
    return false;
}

} // namespace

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
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    return run(job, error) ? job.binaryData() : QByteArray();
}

bool PQKeychain::deletePasswordForService(const QString &service, const QString &account, Error *error)
{
    if (service.isNull() || account.isNull())
        return missingArgument(error);
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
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
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(data);
    return run(job, error);
}

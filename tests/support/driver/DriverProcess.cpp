#include "support/driver/DriverProcess.h"

#include "support/FakeKazooServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

const QString DriverProcess::kPassword = QStringLiteral("Pw-e2e-Secret-77");

DriverProcess::~DriverProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool DriverProcess::start(const QStringList &arguments)
{
    process_.setProgram(QStringLiteral(DRIVER_BINARY));
    process_.setArguments(arguments);
    process_.start();
    if (!process_.waitForStarted(10000))
        return false;
    return waitFor(event("ready")).has_value();
}

bool DriverProcess::startSigningIn(const FakeKazooServer &server, const QString &dataDir)
{
    const QString caFile = QDir(dataDir).filePath(QStringLiteral("test-ca.pem"));
    QFile ca(caFile);
    if (!ca.open(QIODevice::WriteOnly))
        return false;
    for (const QSslCertificate &certificate : server.caCertificates())
        ca.write(certificate.toPem());
    ca.close();
    return start({"--office-host", server.officeHost(), "--email", "e2e@example.test", "--password", kPassword,
                  "--account", "acme", "--data-dir", dataDir, "--ca-file", caFile, "--sip-port", "5060",
                  "--accounts-url", server.accountsBaseURL()});
}

void DriverProcess::send(const QString &command)
{
    process_.write(command.toUtf8() + '\n');
    process_.waitForBytesWritten(5000);
}

std::optional<QJsonObject> DriverProcess::waitFor(const Match &match, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (qsizetype i = nextUnmatched_; i < events_.size(); ++i) {
            if (match(events_.at(i))) {
                nextUnmatched_ = i + 1;
                return events_.at(i);
            }
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return std::nullopt;
        // Keep this process's own event loop running: the test's peers live on it.
        QEventLoop loop;
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMin<qint64>(deadline.remainingTime(), 50)), &loop, &QEventLoop::quit);
        loop.exec();
        readEvents();
    }
}

int DriverProcess::quit(int timeoutMs)
{
    send(QStringLiteral("quit"));
    if (!process_.waitForFinished(timeoutMs)) {
        process_.kill();
        process_.waitForFinished(5000);
        return -1;
    }
    readEvents();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

DriverProcess::Match DriverProcess::event(const QString &name)
{
    return [name](const QJsonObject &object) { return object.value("event").toString() == name; };
}

DriverProcess::Match DriverProcess::connection(const QString &state)
{
    return [state](const QJsonObject &object) {
        return object.value("event").toString() == "connection" && object.value("state").toString() == state;
    };
}

DriverProcess::Match DriverProcess::callState(int state)
{
    return [state](const QJsonObject &object) {
        return object.value("event").toString() == "call"
            && object.value("info").toObject().value("CallState").toInt() == state;
    };
}

void DriverProcess::catchUp()
{
    do
        readEvents();
    while (process_.waitForReadyRead(0));
}

void DriverProcess::readEvents()
{
    stderr_ += process_.readAllStandardError();
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            events_ << document.object();
    }
}

#include "support/FakeKazooServer.h"

#include "base/AtomicFile.h"
#include "support/peers/PeerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTcpServer>

namespace {

const char *const kScript = TEST_FIXTURES_DIR "/kazoo/fake_kazoo.py";

} // namespace

FakeKazooServer::FakeKazooServer() = default;

FakeKazooServer::~FakeKazooServer()
{
    stop();
}

bool FakeKazooServer::start(quint16 port)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process_.start(QStringLiteral("python3"),
                   {QString::fromUtf8(kScript), QStringLiteral("--port"), QString::number(port),
                    QStringLiteral("--state"), state_.path()});
    if (!process_.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(15000);
    QByteArray output;
    while (!output.contains('\n') && !deadline.hasExpired()) {
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        output += process_.readAllStandardOutput();
    }
    if (!output.startsWith("READY ")) {
        qWarning("fake Kazoo server did not start: %s %s", output.constData(),
                 process_.readAllStandardError().constData());
        return false;
    }
    port_ = static_cast<quint16>(output.mid(6).trimmed().toUShort());
    return port_ != 0;
}

void FakeKazooServer::stop()
{
    PeerProcess::stop(process_, std::chrono::seconds(3), std::chrono::seconds(3));
}

QString FakeKazooServer::officeHost() const
{
    return port_ == 443 ? QStringLiteral("localhost") : QStringLiteral("localhost:%1").arg(port_);
}

QString FakeKazooServer::accountsBaseURL() const
{
    return QStringLiteral("https://") + officeHost();
}

QList<QSslCertificate> FakeKazooServer::caCertificates() const
{
    return QSslCertificate::fromPath(state_.filePath(QStringLiteral("ca.pem")));
}

void FakeKazooServer::setSwitch(const QString &methodAndPath, const QJsonObject &behaviour)
{
    // A hold set again holds again: an earlier release of the same name would let it through.
    if (behaviour.contains(QStringLiteral("hold")))
        QFile::remove(state_.filePath(QStringLiteral("release-") + behaviour.value(QStringLiteral("hold")).toString()));
    switches_.insert(methodAndPath, behaviour);
    writeSwitches();
}

void FakeKazooServer::clearSwitches()
{
    switches_.clear();
    writeSwitches();
}

void FakeKazooServer::writeSwitches()
{
    QJsonObject all;
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it)
        all.insert(it.key(), it.value());
    AtomicFile::write(state_.filePath(QStringLiteral("switches.json")), QJsonDocument(all).toJson());
}

void FakeKazooServer::release(const QString &name)
{
    AtomicFile::write(state_.filePath(QStringLiteral("release-") + name), QByteArray());
}

QList<FakeKazooServer::RecordedRequest> FakeKazooServer::requests() const
{
    QList<RecordedRequest> all;
    QFile file(state_.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return all;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty())
            continue;
        RecordedRequest request;
        request.method = entry.value(QLatin1String("method")).toString();
        request.path = entry.value(QLatin1String("path")).toString();
        request.query = entry.value(QLatin1String("query")).toString();
        request.body = entry.value(QLatin1String("body")).toString();
        request.connection = entry.value(QLatin1String("connection")).toInt();
        const QJsonObject headers = entry.value(QLatin1String("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.headers.insert(it.key().toLower(), it.value().toString());
        all.append(request);
    }
    return all;
}

QList<FakeKazooServer::RecordedRequest> FakeKazooServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests())
        if (request.path == path)
            matching.append(request);
    return matching;
}

int FakeKazooServer::connectionCount() const
{
    QSet<int> connections;
    for (const RecordedRequest &request : requests())
        connections.insert(request.connection);
    return static_cast<int>(connections.size());
}

quint16 FakeKazooServer::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

#include "support/peers/KamailioServer.h"

#include "support/peers/ListeningPort.h"
#include "support/peers/PeerProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

KamailioServer::KamailioServer(const QMap<QString, QString> &passwords, const QString &realm)
    : passwords_(passwords)
    , realm_(realm)
    // Kamailio takes no blanks in the paths of its configuration.
    , dir_(QDir::tempPath() + QStringLiteral("/kamailio-XXXXXX"))
{
}

KamailioServer::~KamailioServer()
{
    stop();
}

bool KamailioServer::writeConfiguration() const
{
    QFile templateFile(QStringLiteral(TEST_FIXTURES_DIR "/kamailio/kamailio.cfg"));
    QFile config(dir_.filePath(QStringLiteral("kamailio.cfg")));
    QFile users(dir_.filePath(QStringLiteral("users.cfg")));
    if (!templateFile.open(QIODevice::ReadOnly) || !config.open(QIODevice::WriteOnly)
        || !users.open(QIODevice::WriteOnly))
        return false;
    config.write(QString::fromUtf8(templateFile.readAll())
                     .replace(QStringLiteral("@RUN_DIR@"), dir_.path())
                     .replace(QStringLiteral("@REALM@"), realm_)
                     .toUtf8());
    QString lines = QStringLiteral("event_route[htable:mod-init] {\n");
    for (auto it = passwords_.cbegin(); it != passwords_.cend(); ++it)
        lines += QStringLiteral("\t$sht(creds=>%1) = \"%2\";\n").arg(it.key(), it.value());
    lines += QStringLiteral("}\n");
    users.write(lines.toUtf8());
    return true;
}

bool KamailioServer::start()
{
    if (!dir_.isValid() || !writeConfiguration())
        return false;
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("kamailio.log")));
    process_.setStandardErrorFile(dir_.filePath(QStringLiteral("kamailio.log")), QIODevice::Append);
    PeerProcess::leadOwnGroup(process_);
    process_.start(QStringLiteral("kamailio"),
                   {QStringLiteral("-f"), dir_.filePath(QStringLiteral("kamailio.cfg")), QStringLiteral("-DD"),
                    QStringLiteral("-E"), QStringLiteral("-m"), QStringLiteral("32"), QStringLiteral("-M"),
                    QStringLiteral("8"), QStringLiteral("-P"), dir_.filePath(QStringLiteral("kamailio.pid"))});
    return process_.waitForStarted() && ListeningPort::waitOpen(kPort, std::chrono::seconds(10), &process_);
}

void KamailioServer::stop()
{
    PeerProcess::stop(process_);
}

std::optional<QByteArray> KamailioServer::control(const QStringList &command) const
{
    QProcess kamcmd;
    kamcmd.start(
        QStringLiteral("kamcmd"),
        QStringList{QStringLiteral("-s"), QStringLiteral("unix:") + dir_.filePath(QStringLiteral("kamailio_ctl"))}
            + command);
    if (!kamcmd.waitForFinished(5000) || kamcmd.exitCode() != 0)
        return std::nullopt;
    return kamcmd.readAllStandardOutput();
}

QStringList KamailioServer::bindings(const QString &user) const
{
    const auto answer
        = control({QStringLiteral("ul.lookup"), QStringLiteral("location"), user + QLatin1Char('@') + realm_});
    if (!answer)
        return {};
    static const QRegularExpression address(QStringLiteral("Address:\\s*(\\S+)"));
    QStringList contacts;
    for (auto it = address.globalMatch(QString::fromUtf8(*answer)); it.hasNext();)
        contacts << it.next().captured(1);
    return contacts;
}

bool KamailioServer::addBinding(const QString &user, const QString &contact) const
{
    // Locations are kept by user name alone (no use_domain). kamcmd types its arguments by their
    // look, so texts are marked "s:". For an hour, q 1.0, no path, no flags, all methods.
    const auto answer = control({QStringLiteral("ul.add"), QStringLiteral("location"), QStringLiteral("s:") + user,
                                 contact, QStringLiteral("3600"), QStringLiteral("1.0"), QStringLiteral("s:0"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4294967295")});
    return answer && !answer->startsWith("error");
}

QString KamailioServer::logText() const
{
    QFile log(dir_.filePath(QStringLiteral("kamailio.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

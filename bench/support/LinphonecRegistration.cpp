#include "LinphonecRegistration.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

// Milliseconds of the day of one of linphonec's log stamps ("2026-12-12 21:04:51:561").
double stampMilliseconds(const QByteArray &line)
{
    const QList<QByteArray> time = line.mid(11, 12).split(':');
    return time.size() == 4
        ? ((time[0].toDouble() * 60 + time[1].toDouble()) * 60 + time[2].toDouble()) * 1000 + time[3].toDouble()
        : 0;
}

} // namespace

void addDefaultRouteThroughLoopback()
{
    if (QProcess::execute(QStringLiteral("ip"),
                          {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("default"),
                           QStringLiteral("dev"), QStringLiteral("lo")})
        != 0)
        std::fprintf(stderr, "no default route: linphonec will not register\n");
}

std::optional<LinphonecRegistration> registerLinphonecOnce(const QString &folder, const QString &user,
                                                           const QString &password, const QString &domain)
{
    QFile rc(folder + QStringLiteral("/linphonerc"));
    if (!rc.open(QIODevice::WriteOnly))
        return std::nullopt;
    rc.write(QStringLiteral("[sip]\nsip_port=-1\nsip_tcp_port=5070\n[sound]\ntone_indications=0\n"
                            "[proxy_0]\nreg_proxy=<sip:127.0.0.1:7000;transport=tcp>\nreg_identity=sip:%1@%2\n"
                            "reg_sendregister=1\n[auth_info_0]\nusername=%1\npasswd=%3\n")
                 .arg(user, domain, password)
                 .toUtf8());
    rc.close();
    // Without its database folder linphonec never loads its account.
    QDir(folder).mkpath(QStringLiteral(".local/share/linphone"));
    // linphonec only runs its core while its input is a live pipe: feed it from a shell, as by hand,
    // and read its resident memory once it has registered.
    const QString script
        = QStringLiteral("export HOME='%1'; (sleep 3; echo quit) | linphonec -d 6 -c '%2' > '%1/out.txt' 2>&1 & "
                         "sleep 2; grep VmRSS /proc/$(pidof linphonec)/status; wait")
              .arg(folder, rc.fileName());
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    if (!shell.waitForFinished(15000))
        return std::nullopt;
    const QByteArray rss = shell.readAllStandardOutput().simplified();
    QFile out(folder + QStringLiteral("/out.txt"));
    if (!out.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = out.readAll().split('\n');
    const auto registered = std::find_if(lines.begin(), lines.end(), [](const QByteArray &line) {
        return line.contains("to [LinphoneRegistrationOk]");
    });
    const auto first
        = std::find_if(lines.begin(), lines.end(), [](const QByteArray &line) { return line.startsWith("20"); });
    if (first == lines.end() || registered == lines.end())
        return std::nullopt;
    return LinphonecRegistration{stampMilliseconds(*registered) - stampMilliseconds(*first),
                                 rss.split(' ').value(1).toDouble() / 1024.0};
}

#include "support/peers/ListeningPort.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Local address column "0100007F:1B58" and state column "0A" (listen) of /proc/net/tcp.
bool tableHasPort(const QString &path, int port, bool tcp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString suffix = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    file.readLine();
    while (!file.atEnd()) {
        const auto columns = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (columns.size() > 3 && columns[1].endsWith(suffix) && (!tcp || columns[3] == QLatin1String("0A")))
            return true;
    }
    return false;
}

} // namespace

bool ListeningPort::isOpen(int port)
{
    return tableHasPort(QStringLiteral("/proc/net/tcp"), port, true)
        || tableHasPort(QStringLiteral("/proc/net/udp"), port, false);
}

bool ListeningPort::waitOpen(int port, std::chrono::milliseconds timeout, const QProcess *server)
{
    return QTest::qWaitFor([&] { return isOpen(port) || server->state() == QProcess::NotRunning; },
                           int(timeout.count()))
        && isOpen(port) && server->state() != QProcess::NotRunning;
}

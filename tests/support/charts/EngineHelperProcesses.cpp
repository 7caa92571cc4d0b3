#include "support/charts/EngineHelperProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMultiHash>

namespace {

// "pid (name) state ppid ...": the name may hold spaces and brackets, so read after the last one.
qint64 parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// The engine's helpers rewrite their command line as one text with blanks, so split at both.
QList<QByteArray> argumentsOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    return cmdline.readAll().replace('\0', ' ').split(' ');
}

// Every process below root (by default this one), however deep.
QList<qint64> descendants(qint64 root)
{
    if (root == 0)
        root = QCoreApplication::applicationPid();
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const qint64 pid = entry.toLongLong())
            children.insert(parentOf(entry), pid);
    QList<qint64> found;
    QList<qint64> toVisit = children.values(root);
    while (!toVisit.isEmpty()) {
        const qint64 pid = toVisit.takeFirst();
        toVisit.append(children.values(pid));
        found.append(pid);
    }
    return found;
}

} // namespace

namespace EngineHelperProcesses {

QList<Helper> below(qint64 root)
{
    QList<Helper> helpers;
    for (const qint64 pid : descendants(root)) {
        const QList<QByteArray> arguments = argumentsOf(pid);
        if (arguments.isEmpty() || !arguments.first().contains("QtWebEngineProcess"))
            continue;
        Helper helper{pid, {}};
        for (const QByteArray &argument : arguments)
            if (argument.startsWith("--type="))
                helper.type = QString::fromUtf8(argument.mid(7));
        helpers.append(helper);
    }
    return helpers;
}

QList<qint64> renderersBelow(qint64 root)
{
    QList<qint64> renderers;
    for (const Helper &helper : below(root))
        if (helper.type == QLatin1String("renderer"))
            renderers.append(helper.pid);
    return renderers;
}

QList<qint64> chartHostsBelow(qint64 root)
{
    QList<qint64> hosts;
    for (const qint64 pid : descendants(root)) {
        const QList<QByteArray> arguments = argumentsOf(pid);
        if (!arguments.isEmpty() && arguments.first().endsWith("/telvo-office-chart-host"))
            hosts.append(pid);
    }
    return hosts;
}

QStringList webEngineLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(QLatin1String("WebEngine")) && !libraries.contains(path))
            libraries.append(path);
    }
    return libraries;
}

} // namespace EngineHelperProcesses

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

} // namespace

namespace EngineHelperProcesses {

QList<Helper> below(qint64 root)
{
    if (root == 0)
        root = QCoreApplication::applicationPid();
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const qint64 pid = entry.toLongLong())
            children.insert(parentOf(entry), pid);

    QList<Helper> helpers;
    QList<qint64> toVisit = children.values(root);
    while (!toVisit.isEmpty()) {
        const qint64 pid = toVisit.takeFirst();
        toVisit.append(children.values(pid));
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

} // namespace EngineHelperProcesses

#include "BenchProcess.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

ProcessMemory processMemory(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return {};
    ProcessMemory memory;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const double megabytes = fields.value(1).toDouble() / 1024.0;
        if (fields.first() == "Pss:")
            memory.pssMb = megabytes;
        else if (fields.first() == "Private_Clean:" || fields.first() == "Private_Dirty:")
            memory.privateMb += megabytes;
    }
    return memory;
}

namespace {

// User and system seconds of a /proc stat file (a process's or one of its threads').
double statCpuSeconds(const QString &path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const auto fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

double processCpuSeconds(qint64 pid)
{
    return statCpuSeconds(QStringLiteral("/proc/%1/stat").arg(pid));
}

double mainThreadCpuSeconds(qint64 pid)
{
    return statCpuSeconds(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
}

qint64 processWakeups(qint64 pid)
{
    qint64 switches = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return switches;
}

namespace {

// Runs this program again under the wrapper; returns only when that failed.
bool runAgainUnder(std::vector<char *> wrapper, int argc, char **argv)
{
    wrapper.insert(wrapper.end(), argv, argv + argc);
    wrapper.push_back(nullptr);
    execv(wrapper.front(), wrapper.data());
    std::perror(wrapper.front());
    return false;
}

} // namespace

bool runInOwnNetworkNamespace(int argc, char **argv)
{
    if (qgetenv("SOFTPHONE_IN_NETNS") == "1")
        return true;
    return runAgainUnder({const_cast<char *>(NETNS_RUN)}, argc, argv);
}

bool runWithOwnDisplay(int argc, char **argv)
{
    if (qgetenv("SOFTPHONE_IN_SESSION") == "1" && !qgetenv("DISPLAY").isEmpty())
        return true;
    return runAgainUnder({const_cast<char *>(ISOLATED_RUN), const_cast<char *>("--xvfb"), const_cast<char *>("--")},
                         argc, argv);
}

bool runInOwnDesktop(int argc, char **argv)
{
    if (qgetenv("SOFTPHONE_IN_NETNS") == "1" && qgetenv("SOFTPHONE_IN_SESSION") == "1" && !qgetenv("DISPLAY").isEmpty())
        return true;
    return runAgainUnder({const_cast<char *>(ISOLATED_RUN), const_cast<char *>("--netns"),
                          const_cast<char *>("--keyring"), const_cast<char *>("--xvfb"), const_cast<char *>("--")},
                         argc, argv);
}

#include "BenchProcess.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>
#include <vector>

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

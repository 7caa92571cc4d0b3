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

bool runInOwnNetworkNamespace(int argc, char **argv)
{
    if (qgetenv("SOFTPHONE_IN_NETNS") == "1")
        return true;
    std::vector<char *> arguments{const_cast<char *>(NETNS_RUN)};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execv(NETNS_RUN, arguments.data());
    std::perror("netns-run");
    return false;
}

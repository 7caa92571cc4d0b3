#include "support/peers/PeerProcess.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

void PeerProcess::leadOwnGroup(QProcess &process)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void PeerProcess::stop(QProcess &process, std::chrono::milliseconds grace, std::chrono::milliseconds killWait)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t pid = pid_t(process.processId());
    const bool leadsGroup = ::getpgid(pid) == pid;
    process.terminate();
    if (!process.waitForFinished(int(grace.count()))) {
        process.kill();
        process.waitForFinished(int(killWait.count()));
    }
    if (leadsGroup)
        ::kill(-pid, SIGKILL);
}

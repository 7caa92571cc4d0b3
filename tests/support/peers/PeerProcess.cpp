#include "support/peers/PeerProcess.h"

#include <QProcess>

void PeerProcess::stop(QProcess &process, std::chrono::milliseconds grace, std::chrono::milliseconds killWait)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(int(grace.count()))) {
        process.kill();
        process.waitForFinished(int(killWait.count()));
    }
}

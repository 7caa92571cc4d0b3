#include "support/sipcalls/SippProcess.h"

#include "support/peers/ListeningPort.h"
#include "support/peers/PeerProcess.h"

#include <QTest>

SippProcess::~SippProcess()
{
    PeerProcess::stop(process_);
}

bool SippProcess::start(const QString &scenario, int port, const QStringList &extraArguments, int calls)
{
    const QString file = QStringLiteral(SIPP_SCENARIO_DIR "/") + scenario;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("sipp"),
                   QStringList{QStringLiteral("-sf"), file, QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-p"), QString::number(port), QStringLiteral("-nostdin"),
                               QStringLiteral("-m"), QString::number(calls), QStringLiteral("-timeout"),
                               QStringLiteral("30")}
                       + extraArguments);
    if (!process_.waitForStarted(5000))
        return false;
    return ListeningPort::waitOpen(port, std::chrono::seconds(5), &process_) && process_.state() == QProcess::Running;
}

int SippProcess::waitForExit(int timeoutMs)
{
    const bool ended = QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    output_ += QString::fromLocal8Bit(process_.readAll());
    return ended && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

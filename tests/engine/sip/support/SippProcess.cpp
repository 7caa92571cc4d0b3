#include "SippProcess.h"

#include <QTest>

SippProcess::~SippProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool SippProcess::start(const QString &scenario, int port, const QStringList &extraArguments, int calls)
{
    // SIPP_SCENARIO_DIR is joined to the slash at compile time.
    const QString file = QStringLiteral(SIPP_SCENARIO_DIR "/") + scenario;
    // Merging the channels lets the single readAll in waitForExit collect stderr as well as
    // stdout.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("sipp"),
                   QStringList{QStringLiteral("-sf"), file, QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-p"), QString::number(port), QStringLiteral("-nostdin"), QStringLiteral("-m"), QString::number(calls),
                               QStringLiteral("-timeout"), QStringLiteral("30")}
                       + extraArguments);
    if (!process_.waitForStarted(5000))
        return false;
    // ss with -Hlun lists listening UDP sockets numerically and without a header, filtered to this
    // port. Any output at all means something is bound there.
    const auto listening = [port] {
        QProcess ss;
        ss.start(QStringLiteral("ss"), {QStringLiteral("-Hlun"), QStringLiteral("sport = :%1").arg(port)});
        ss.waitForFinished(2000);
        return !ss.readAllStandardOutput().trimmed().isEmpty();
    };
    // Fails if sipp exits, or binds no socket, within 5 seconds.
    return QTest::qWaitFor([&] { return process_.state() == QProcess::Running && listening(); }, 5000);
}

int SippProcess::waitForExit(int timeoutMs)
{
    const bool ended = QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    output_ += QString::fromLocal8Bit(process_.readAll());
    // Returns -1 when sipp is still running at the timeout or was ended by a signal.
    return ended && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

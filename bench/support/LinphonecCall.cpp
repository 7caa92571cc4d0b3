#include "LinphonecCall.h"

#include "BenchProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

LinphonecCall::~LinphonecCall()
{
    end();
}

bool LinphonecCall::waitForOutput(const char *text, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            output_ += process_.readAll();
            return output_.contains(text);
        },
        timeoutMs);
}

const char *LinphonecCall::call(const QString &address, const QString &playFile)
{
    QFile rc(home_.filePath(QStringLiteral("linphonerc")));
    if (!rc.open(QIODevice::WriteOnly))
        return "no rc file";
    rc.write("[rtp]\naudio_rtp_port=7300\n[sound]\ntone_indications=0\n[video]\ncapture=0\ndisplay=0\n");
    rc.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("linphonec"), {QStringLiteral("-c"), rc.fileName()});
    if (!process_.waitForStarted(5000) || !waitForOutput("linphonec>", 10000))
        return "linphonec did not start";
    // linphonec listens on no SIP port until told to.
    process_.write("ports sip 5090\nports\n");
    if (!waitForOutput("sip port = 5090", 10000))
        return "linphonec took no SIP port";
    if (!playFile.isEmpty())
        process_.write(QStringLiteral("soundcard use files\nplay %1\n").arg(playFile).toUtf8());
    output_.clear();
    QElapsedTimer clock;
    clock.start();
    process_.write(QStringLiteral("call %1\n").arg(address).toUtf8());
    if (!waitForOutput("connected", 10000))
        return "linphonec's call did not connect";
    setupMs_ = double(clock.nsecsElapsed()) / 1e6;
    return nullptr;
}

double LinphonecCall::cpuSeconds() const
{
    return processCpuSeconds(process_.processId());
}

double LinphonecCall::mainThreadCpuSeconds() const
{
    return ::mainThreadCpuSeconds(process_.processId());
}

double LinphonecCall::residentMegabytes() const
{
    return ::residentMegabytes(process_.processId());
}

void LinphonecCall::end()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("terminate\nquit\n");
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

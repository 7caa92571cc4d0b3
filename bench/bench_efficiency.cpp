// What the signed-in program costs while it waits and while it talks, side by side with linphonec
// in the same run, on loopback against the same Kamailio and the same PulseAudio null devices:
// - idle: CPU seconds per minute and wake-ups per second of the signed-in test driver (the
//   program's engine) and of a registered linphonec, over the same minute;
// - an INVITE arriving while idle: milliseconds from the caller's INVITE to the 180 it receives
//   through Kamailio, median of 20 calls, each after the core has fallen back to its idle pace;
// - in a call: CPU seconds per minute of a G.711 call to a sipp peer that echoes the audio, the
//   driver's and linphonec's calls running at the same time, over the same minute.
// Runs in a network namespace of its own: the fake Kazoo server takes 443, Kamailio 7000, the
// driver 5060, linphonec 5090, sipp 5080.
#include "support/FakeKazooServer.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/driver/DriverProcess.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"
#include "support/sipcalls/SippProcess.h"

#include "BenchProcess.h"
#include "LinphonecRegistration.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kMeasuredSeconds = 60;
constexpr int kSettleMs = 3000;
constexpr int kSippPort = 5080;
constexpr int kCallerPort = 5081;
constexpr int kRingingSamples = 20;
// Longer than the core's busy grace after a call, so the next INVITE finds it at the idle pace.
constexpr int kIdleGapMs = 1500;
const QString kRealm = QStringLiteral("127.0.0.1");
const QString kEchoNumber = QStringLiteral("2000");

// CPU time and wake-ups of one process between two readings.
class Usage {
public:
    explicit Usage(qint64 pid)
        : pid_(pid)
        , cpu_(processCpuSeconds(pid))
        , wakeups_(processWakeups(pid))
    {
    }
    double cpuSecondsPerMinute(double seconds) const { return (processCpuSeconds(pid_) - cpu_) * 60.0 / seconds; }
    double wakeupsPerSecond(double seconds) const { return double(processWakeups(pid_) - wakeups_) / seconds; }

private:
    qint64 pid_;
    double cpu_;
    qint64 wakeups_;
};

// linphonec registered as bob on the same Kamailio, on its own HOME; its core runs while its
// standard input stays open.
class Linphonec {
public:
    bool start(const KamailioServer &kamailio)
    {
        QFile rc(home_.filePath(QStringLiteral("linphonerc")));
        if (!rc.open(QIODevice::WriteOnly))
            return false;
        rc.write("[sip]\nsip_port=-1\nsip_tcp_port=5090\n[rtp]\naudio_rtp_port=7300\n[sound]\ntone_indications=0\n"
                 "[video]\ncapture=0\ndisplay=0\n"
                 "[proxy_0]\nreg_proxy=<sip:127.0.0.1:7000;transport=tcp>\nreg_identity=sip:bob@127.0.0.1\n"
                 "reg_sendregister=1\n[auth_info_0]\nusername=bob\npasswd=bobpw\n");
        rc.close();
        // Without its database folder linphonec never loads its account.
        QDir(home_.path()).mkpath(QStringLiteral(".local/share/linphone"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("linphonec"), {QStringLiteral("-c"), rc.fileName()});
        // Its output to a pipe is buffered: the registrar tells when it has registered.
        return process_.waitForStarted(5000)
            && QTest::qWaitFor([&] { return !kamailio.bindings(QStringLiteral("bob")).isEmpty(); }, 15000);
    }

    bool call(const QString &uri)
    {
        output_.clear();
        process_.write(("call " + uri + "\n").toUtf8());
        return waitForOutput("connected", 15000);
    }

    void quit()
    {
        process_.write("terminate\nquit\n");
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    qint64 processId() const { return process_.processId(); }
    const QByteArray &output() const { return output_; }

private:
    bool waitForOutput(const char *text, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                output_ += process_.readAll();
                return output_.contains(text);
            },
            timeoutMs);
    }

    QTemporaryDir home_;
    QProcess process_;
    QByteArray output_;
};

struct Figures {
    double oursCpu = 0;
    double linphonecCpu = 0;
    double oursWakeups = 0;
    double linphonecWakeups = 0;
};

// Both processes read over the same minute.
Figures measure(qint64 ours, qint64 linphonec)
{
    QTest::qWait(kSettleMs);
    const Usage oursUsage(ours);
    const Usage linphonecUsage(linphonec);
    QTest::qWait(kMeasuredSeconds * 1000);
    return {oursUsage.cpuSecondsPerMinute(kMeasuredSeconds), linphonecUsage.cpuSecondsPerMinute(kMeasuredSeconds),
            oursUsage.wakeupsPerSecond(kMeasuredSeconds), linphonecUsage.wakeupsPerSecond(kMeasuredSeconds)};
}

void print(const char *what, const Figures &figures)
{
    std::printf("\n%s, over %d s (ours = the signed-in driver)\n", what, kMeasuredSeconds);
    std::printf("  %-28s %10s %10s %8s\n", "", "ours", "linphonec", "ratio");
    std::printf("  %-28s %10.3f %10.3f %8.2f\n", "CPU seconds per minute", figures.oursCpu, figures.linphonecCpu,
                figures.linphonecCpu > 0 ? figures.oursCpu / figures.linphonecCpu : 0.0);
    std::printf("  %-28s %10.1f %10.1f %8.2f\n", "wake-ups per second", figures.oursWakeups, figures.linphonecWakeups,
                figures.linphonecWakeups > 0 ? figures.oursWakeups / figures.linphonecWakeups : 0.0);
}

// One call from sipp through Kamailio to the driver, cancelled once it rings: INVITE sent to 180
// received, from sipp's own time stamps.
std::optional<double> ringingMilliseconds()
{
    SippScenario caller(QStringLiteral("uac_ringing_in_time.xml"), kCallerPort,
                        {{QStringLiteral("service"), QStringLiteral("alice_sip")},
                         {QStringLiteral("domain"), QStringLiteral("example.test")},
                         {QStringLiteral("ringing_ms"), QStringLiteral("5000")}},
                        QStringLiteral("127.0.0.1:7000"));
    if (!caller.start() || !caller.waitForFinished(std::chrono::seconds(10)) || caller.exitCode() != 0)
        return std::nullopt;
    std::optional<qint64> invite;
    for (const SippScenario::LoggedMessage &message : caller.loggedMessages()) {
        if (!invite && message.text.startsWith(QLatin1String("INVITE ")))
            invite = message.atMicroseconds;
        else if (invite && message.text.startsWith(QLatin1String("SIP/2.0 180")))
            return double(message.atMicroseconds - *invite) / 1000.0;
    }
    return std::nullopt;
}

std::optional<double> medianRingingMilliseconds()
{
    QList<double> samples;
    for (int i = 0; i < kRingingSamples; ++i) {
        QTest::qWait(kIdleGapMs);
        const auto sample = ringingMilliseconds();
        if (!sample)
            return std::nullopt;
        samples << *sample;
    }
    std::sort(samples.begin(), samples.end());
    return (samples[kRingingSamples / 2 - 1] + samples[kRingingSamples / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    addDefaultRouteThroughLoopback();
    PrivatePulseServer pulse;
    FakeKazooServer server;
    KamailioServer kamailio(
        {{QStringLiteral("alice_sip"), QStringLiteral("s3cret")}, {QStringLiteral("bob"), QStringLiteral("bobpw")}},
        kRealm);
    if (!pulse.start() || !server.start(443) || !kamailio.start()) {
        std::fprintf(stderr, "PulseAudio, the fake Kazoo server or Kamailio did not start\n");
        return 1;
    }
    QTemporaryDir data;
    DriverProcess driver;
    if (!driver.startSigningIn(server, data.path()) || !driver.waitFor(DriverProcess::connection("SIP-LOGGEDIN"))) {
        std::fprintf(stderr, "the driver did not sign in\n%s\n", driver.standardError().constData());
        return 1;
    }
    Linphonec linphonec;
    if (!linphonec.start(kamailio)) {
        std::fprintf(stderr, "linphonec did not register\n%s\n", linphonec.output().constData());
        return 1;
    }
    print("Signed in and idle", measure(driver.processId(), linphonec.processId()));

    const auto ringing = medianRingingMilliseconds();
    if (!ringing) {
        std::fprintf(stderr, "a call to the idle driver did not ring\n%s\n", driver.standardError().constData());
        return 1;
    }
    std::printf("\nINVITE to the idle driver through Kamailio, to its 180 (median of %d): %.1f ms\n", kRingingSamples,
                *ringing);

    // Started now and given time to outlive the measured minute: sipp ends itself after its time-out.
    SippProcess echo;
    if (!echo.start(QStringLiteral("uas_answer.xml"), kSippPort,
                    {QStringLiteral("-rtp_echo"), QStringLiteral("-mp"), QStringLiteral("6000"),
                     QStringLiteral("-timeout"), QString::number(kMeasuredSeconds * 3)},
                    2)
        || !kamailio.addBinding(kEchoNumber, QStringLiteral("sip:%1@127.0.0.1:%2").arg(kEchoNumber).arg(kSippPort))) {
        std::fprintf(stderr, "the echoing peer did not start\n");
        return 1;
    }
    driver.send("call " + kEchoNumber);
    if (!driver.waitFor(DriverProcess::callState(5))) {
        std::fprintf(stderr, "the driver's call to the echoing peer did not connect\n%s\n",
                     driver.standardError().constData());
        return 1;
    }
    if (!linphonec.call(QStringLiteral("sip:%1@%2").arg(kEchoNumber, kRealm))) {
        std::fprintf(stderr, "linphonec's call to the echoing peer did not connect\n%s\n",
                     linphonec.output().constData());
        return 1;
    }
    print("In a G.711 call with echoed audio", measure(driver.processId(), linphonec.processId()));

    driver.send("hangup");
    driver.waitFor(DriverProcess::callState(6));
    linphonec.quit();
    return driver.quit() == 0 ? 0 : 1;
}

// The program with its windows, as a person uses it, under an X server of its own against the fake
// Kazoo server on 127.0.0.1:443 and Kamailio on 127.0.0.1:7000 (NetworkManager and logind from
// python3-dbusmock): the time from the start of the process to its login window on screen, and from
// the sign-in key press to the main window (median of 10 each); then the resident memory of the
// program signed in and idle with the main window open, and its CPU time over an idle minute beside
// a registered, idle linphonec measured over the same minute.
#include "support/FakeKazooServer.h"
#include "support/dbusmock/SystemBusMock.h"
#include "support/peers/KamailioServer.h"
#include "support/program/ProgramProcess.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 10;
constexpr int kIdleSeconds = 60;
constexpr int kSettleMs = 3000;
const QString kSipUser = QStringLiteral("alice_sip");
const QString kPeer = QStringLiteral("bob");
const QString kPeerPassword = QStringLiteral("bobpw");
const QString kRealm = QStringLiteral("127.0.0.1");

void printTimes(const char *what, const std::vector<double> &values)
{
    const Spread s = spread(values);
    std::printf("  %-44s %8.0f %8.0f %8.0f   (%zu runs)\n", what, s.median, s.min, s.max, values.size());
}

// Starts the program, waits for its window, signs in by keyboard. The times go to the lists;
// false when a step did not happen.
bool signIn(ProgramProcess &program, const FakeKazooServer &server, const QString &dataDir,
            std::vector<double> &toLoginWindow, std::vector<double> &toMainWindow)
{
    QElapsedTimer clock;
    clock.start();
    if (!program.start(server, dataDir) || !program.waitForWindow())
        return false;
    toLoginWindow.push_back(double(clock.nsecsElapsed()) / 1e6);
    if (!program.keys({"Tab", "space"}) || !program.type("e2e@example.test") || !program.keys({"Tab"})
        || !program.type("Pw-e2e-Secret-77") || !program.keys({"Tab"}) || !program.type("acme:localhost"))
        return false;
    clock.restart();
    if (!program.keys({"Return"}) || !program.waitForLogLine("Showing the main window"))
        return false;
    toMainWindow.push_back(double(clock.nsecsElapsed()) / 1e6);
    return program.waitForLogLine("Set status as");
}

// linphonec registered as the second user through its own configuration, then idle.
bool startLinphonec(QProcess &linphonec, const QTemporaryDir &home, const KamailioServer &kamailio)
{
    QFile rc(home.filePath(QStringLiteral("linphonerc")));
    if (!rc.open(QIODevice::WriteOnly))
        return false;
    rc.write(QStringLiteral("[sip]\nsip_port=5070\n[sound]\ntone_indications=0\n[video]\ncapture=0\ndisplay=0\n"
                            "[proxy_0]\nreg_proxy=<sip:127.0.0.1:%1>\nreg_identity=sip:%2@%3\nreg_sendregister=1\n"
                            "[auth_info_0]\nusername=%2\npasswd=%4\n")
                 .arg(KamailioServer::kPort)
                 .arg(kPeer, kRealm, kPeerPassword)
                 .toUtf8());
    rc.close();
    // Without its database folder linphonec never loads its account.
    QDir(home.path()).mkpath(QStringLiteral(".local/share/linphone"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    linphonec.setProcessEnvironment(environment);
    linphonec.setProcessChannelMode(QProcess::MergedChannels);
    linphonec.setStandardOutputFile(QProcess::nullDevice());
    linphonec.start(QStringLiteral("linphonec"), {QStringLiteral("-c"), rc.fileName()});
    return linphonec.waitForStarted(5000)
        && QTest::qWaitFor([&] { return !kamailio.bindings(kPeer).isEmpty(); }, 15000);
}

} // namespace

int main(int argc, char **argv)
{
    // Fixed ports, a keyring and an X server of its own.
    if (!runInOwnDesktop(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    SystemBusMock systemBus;
    if (!systemBus.start() || !systemBus.addTemplate("networkmanager", "org.freedesktop.NetworkManager")
        || !systemBus.addTemplate("logind", "org.freedesktop.login1")) {
        std::fprintf(stderr, "the system bus stand-ins did not start\n");
        return 1;
    }
    FakeKazooServer server;
    if (!server.start(443)) {
        std::fprintf(stderr, "the fake Kazoo server did not start\n");
        return 1;
    }
    KamailioServer kamailio({{kSipUser, QStringLiteral("s3cret")}, {kPeer, kPeerPassword}}, kRealm);
    if (!kamailio.start()) {
        std::fprintf(stderr, "Kamailio did not start\n%s\n", qPrintable(kamailio.logText()));
        return 1;
    }

    std::vector<double> toLoginWindow;
    std::vector<double> toMainWindow;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir data;
        ProgramProcess program;
        if (!signIn(program, server, data.path(), toLoginWindow, toMainWindow))
            std::fprintf(stderr, "run %d did not reach the main window\n", run + 1);
        program.keys({"ctrl+q"});
        program.waitForExit();
    }

    QTemporaryDir data;
    ProgramProcess program;
    std::vector<double> unused;
    if (!signIn(program, server, data.path(), unused, unused)) {
        std::fprintf(stderr, "the idle run did not sign in\n");
        return 1;
    }
    QTemporaryDir linphonecHome;
    QProcess linphonec;
    const bool withLinphonec = startLinphonec(linphonec, linphonecHome, kamailio);
    if (!withLinphonec)
        std::fprintf(stderr, "linphonec did not register; its idle CPU is not measured\n");
    QTest::qWait(kSettleMs);
    const double memory = residentMegabytes(program.processId());
    const double ourBefore = processCpuSeconds(program.processId());
    const double theirBefore = withLinphonec ? processCpuSeconds(linphonec.processId()) : 0;
    QTest::qWait(kIdleSeconds * 1000);
    const double ours = processCpuSeconds(program.processId()) - ourBefore;
    const double theirs = withLinphonec ? processCpuSeconds(linphonec.processId()) - theirBefore : 0;
    program.keys({"ctrl+q"});
    program.waitForExit();
    if (withLinphonec) {
        linphonec.write("quit\n");
        if (!linphonec.waitForFinished(10000))
            linphonec.kill();
    }

    std::printf("\nThe program's windows (ms)                            median      min      max\n");
    printTimes("process start to login window on screen", toLoginWindow);
    printTimes("sign-in key press to main window", toMainWindow);
    std::printf("\nSigned in and idle, main window open\n");
    std::printf("  %-44s %8.1f MB   (goal: under 120 MB)\n", "resident memory (VmRSS)", memory);
    std::printf("  %-44s %8.3f s\n", "CPU time over an idle minute", ours);
    if (withLinphonec) {
        std::printf("  %-44s %8.3f s\n", "linphonec, registered, same minute", theirs);
        std::printf("  %-44s %8.2f     (goal: at most 0.5)\n", "ratio", theirs > 0 ? ours / theirs : 0.0);
    }
    return toMainWindow.size() == kRuns ? 0 : 1;
}

// Registration against a local Kamailio: time from initiateSIPRegistration to the success
// event (a new core each time, and a re-REGISTER on the running one) at three core
// iteration intervals, the resident memory of a registered idle engine, and the same
// registration done by linphonec on the same Kamailio, so the ratio shows what our layers add.
#include "base/AppPaths.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/MRXSIPManager.h"
#include "engine/registration/MRXSipConnectionProvider.h"
#include "engine/registration/MRXSipConnectionProviderDelegate.h"
#include "engine/registration/RegistrationManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipEndpoint.h"
#include "engine/registration/MRXSIPLoginCredentials.h"
#include "support/peers/KamailioServer.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRuns = 20;

struct Outcome : MRXSipConnectionProviderDelegate {
    bool sipDidSuccessfulyRegister() override { return ++registered; }
    bool sipDidSuccessfulyUnRegister() override { return ++unregistered; }
    bool sipDidFailToRegisterWithError(const Error &) override { return ++failed; }
    int registered = 0;
    int unregistered = 0;
    int failed = 0;
};

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = 10s)
{
    QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Engine {
    ConfigurationManager configuration;
    SIPServicesManager services{configuration};
    RegistrationManager registration{services, configuration, nullptr};
    CallStatisticsManager statistics{services.callOperations()};
    CallManager calls{services.callOperations(), statistics};
    MRXSIPManager sip{{configuration, registration, services, calls, statistics}};
    Outcome outcome;
    MRXSipConnectionProvider provider{sip, &outcome};
    const MRXSIPLoginCredentials credentials{QStringLiteral("alice"), QStringLiteral("alicepw"), KamailioServer::defaultRealm(),
                                            QStringLiteral("127.0.0.1")};

    Engine() { sip.setUnregisterReportDelay(0ms); }

    // Milliseconds from the start of a registration to its success.
    double registerOnce()
    {
        const int before = outcome.registered;
        QElapsedTimer clock;
        clock.start();
        provider.initiateSIPRegistration(credentials);
        if (!waitUntil([&] { return outcome.registered > before || outcome.failed; }) || outcome.failed)
            return -1;
        return clock.nsecsElapsed() / 1e6;
    }

    void tearDown()
    {
        const int before = outcome.unregistered;
        sip.proceedForUnRegistration();
        waitUntil([&] { return outcome.unregistered > before && !services.endpoint().hasCore(); });
    }
};

void measureOurs(std::chrono::milliseconds interval)
{
    Engine engine;
    engine.services.endpoint().setIterationInterval(interval);
    std::vector<double> cold, warm;
    for (int i = 0; i < kRuns; ++i) {
        cold.push_back(engine.registerOnce());
        warm.push_back(engine.registerOnce());
        engine.tearDown();
    }
    std::printf("ours, core iterated every %2lld ms: new core to registered median %6.1f ms, re-REGISTER median %6.1f ms\n",
                static_cast<long long>(interval.count()), median(cold), median(warm));
}

void measureOurMemory()
{
    Engine engine;
    engine.registerOnce();
    waitUntil([] { return false; }, 1s);
    std::printf("ours, registered idle engine: resident %.1f MB\n", residentMegabytes(getpid()));
    engine.tearDown();
}

// Milliseconds between two of linphonec's log stamps ("2026-12-12 21:04:51:561").
double stampMilliseconds(const QByteArray &line)
{
    const QList<QByteArray> time = line.mid(11, 12).split(':');
    return time.size() == 4 ? ((time[0].toDouble() * 60 + time[1].toDouble()) * 60 + time[2].toDouble()) * 1000 + time[3].toDouble() : 0;
}

void measureLinphonec(const QString &folder)
{
    QFile rc(folder + QStringLiteral("/linphonerc"));
    rc.open(QIODevice::WriteOnly);
    rc.write("[sip]\nsip_port=-1\nsip_tcp_port=5070\n[sound]\ntone_indications=0\n"
             "[proxy_0]\nreg_proxy=<sip:127.0.0.1:7000;transport=tcp>\nreg_identity=sip:bob@example.test\n"
             "reg_sendregister=1\n[auth_info_0]\nusername=bob\npasswd=bobpw\n");
    rc.close();
    // Without its database folder linphonec never loads its account.
    QDir(folder).mkpath(QStringLiteral(".local/share/linphone"));
    // linphonec only runs its core while its input is a live pipe: feed it from a shell, as by hand,
    // and read its resident memory once it has registered.
    const QString script = QStringLiteral("export HOME='%1'; (sleep 3; echo quit) | linphonec -d 6 -c '%2' > '%1/out.txt' 2>&1 & "
                                          "sleep 2; grep VmRSS /proc/$(pidof linphonec)/status; wait")
                               .arg(folder, rc.fileName());
    std::vector<double> times, memory;
    for (int i = 0; i < kRuns; ++i) {
        QProcess shell;
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        if (!shell.waitForFinished(15000))
            continue;
        const QByteArray rss = shell.readAllStandardOutput().simplified();
        QFile out(folder + QStringLiteral("/out.txt"));
        out.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = out.readAll().split('\n');
        const auto registered = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) {
            return l.contains("to [LinphoneRegistrationOk]");
        });
        const auto first = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("20"); });
        if (first == lines.end() || registered == lines.end())
            continue;
        times.push_back(stampMilliseconds(*registered) - stampMilliseconds(*first));
        memory.push_back(rss.split(' ').value(1).toDouble() / 1024.0);
    }
    std::printf("linphonec, first log line to registered: median %6.1f ms (%zu of %d runs), registered idle resident median %.1f MB\n",
                median(times), times.size(), kRuns, median(memory));
}

} // namespace

int main(int argc, char **argv)
{
    // Kamailio takes 7000 and we take 5060: run in a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    // linphonec watches the network itself and only registers with a default route.
    const int routed = QProcess::execute(QStringLiteral("ip"), {QStringLiteral("route"), QStringLiteral("add"),
                                                                QStringLiteral("default"), QStringLiteral("dev"),
                                                                QStringLiteral("lo")});
    if (routed != 0)
        std::fprintf(stderr, "no default route: linphonec will not register\n");
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    KamailioServer kamailio;
    if (!kamailio.start()) {
        std::fprintf(stderr, "Kamailio did not start\n");
        return 1;
    }
    for (const auto interval : {1ms, 5ms, 20ms})
        measureOurs(interval);
    measureOurMemory();
    measureLinphonec(data.path());
    return 0;
}

// Registration against a local Kamailio: time from initiateSIPRegistration to the success
// event (a new core each time, and a re-REGISTER on the running one) at three core
// iteration intervals, the resident memory of a registered idle engine, and the same
// registration done by linphonec on the same Kamailio, so the ratio shows what our layers add.
#include "base/AppPaths.h"
#include "engine/MRXSIPManager.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/registration/MRXSIPLoginCredentials.h"
#include "engine/registration/MRXSipConnectionProvider.h"
#include "engine/registration/MRXSipConnectionProviderDelegate.h"
#include "engine/registration/RegistrationManager.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipEndpoint.h"
#include "support/peers/KamailioServer.h"

#include "BenchProcess.h"
#include "LinphonecRegistration.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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
    const MRXSIPLoginCredentials credentials{QStringLiteral("alice"), QStringLiteral("alicepw"),
                                             KamailioServer::defaultRealm(), QStringLiteral("127.0.0.1")};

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
    std::printf(
        "ours, core iterated every %2lld ms: new core to registered median %6.1f ms, re-REGISTER median %6.1f ms\n",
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

void measureLinphonec(const QString &folder)
{
    std::vector<double> times, memory;
    for (int i = 0; i < kRuns; ++i) {
        if (const auto run = registerLinphonecOnce(folder, QStringLiteral("bob"), QStringLiteral("bobpw"),
                                                   KamailioServer::defaultRealm())) {
            times.push_back(run->milliseconds);
            memory.push_back(run->residentMegabytes);
        }
    }
    std::printf("linphonec, first log line to registered: median %6.1f ms (%zu of %d runs), registered idle resident "
                "median %.1f MB\n",
                median(times), times.size(), kRuns, median(memory));
}

} // namespace

int main(int argc, char **argv)
{
    // Kamailio takes 7000 and we take 5060: run in a network namespace of our own.
    if (!runInOwnNetworkNamespace(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    addDefaultRouteThroughLoopback();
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

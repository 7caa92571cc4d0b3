// The whole provisioning chain against the local fake Kazoo server: time per sign-in and
// HTTPS connections opened, with fresh and with kept-alive connections, and with a fixed
// server delay per request to show the parallel branches overlap (5 round trips deep, 8 requests).
#include "base/AppPaths.h"
#include "base/UserDefaults.h"
#include "platform/NetworkInterfaceInfo.h"
#include "platform/NetworkReachabilitySource.h"
#include "services/MRXLoginUser.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/Reachability.h"
#include "signin/kazoo/MRXKazooServiceProvider.h"
#include "signin/kazoo/MRXKazooServiceProviderDelegate.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "support/FakeKazooServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class AlwaysReachable : public NetworkReachabilitySource {
public:
    quint32 flags() const override { return kReachableFlag; }
};

class CountingDelegate : public MRXKazooServiceProviderDelegate {
public:
    bool didReceiveSIPCredentials(const MRXSIPUser &, const MRXLoginUser &) override { return done(); }
    bool didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &, const QString &) override { return done(); }
    bool didFetchVoicemailNumberForUser(const MRXLoginUser &) override { return done(); }
    bool didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &) override { return done(); }
    bool didFailToReceiveSIPCredentials(const Error &error, const QString &, const QString &) override
    {
        qFatal("provisioning failed: %lld", error.code);
        return true;
    }

    int results = 0;
    QEventLoop *loop = nullptr;

private:
    bool done()
    {
        if (++results == 4 && loop)
            loop->quit();
        return true;
    }
};

FakeKazooServer *server = nullptr;

void runChain(MRXNetworkWrapper &wrapper)
{
    CountingDelegate delegate;
    QEventLoop loop;
    delegate.loop = &loop;
    MRXKazooServiceProvider provider("alice@example.test", "pw", "acme", server->officeHost(), &delegate, wrapper);
    provider.start();
    if (delegate.results < 4)
        loop.exec();
}

void measure(benchmark::State &state, bool freshConnections, int delayMs)
{
    const QStringList paths = {"PUT /v1/user_auth",
                               "GET /v1/accounts/acc1/users/usr1",
                               "GET /v1/accounts/acc1",
                               "GET /v1/accounts/acc1/users",
                               "GET /v1/accounts/acc1/devices",
                               "GET /v1/accounts/acc1/devices/dev1",
                               "GET /v1/accounts/acc1/vmboxes",
                               "GET /api/1.0/users/self/products/telvooffice/app_profile_setting/"};
    server->clearSwitches();
    for (const QString &path : paths)
        if (delayMs > 0)
            server->setSwitch(path, {{"delay_ms", delayMs}});
    MRXNetworkMonitor monitor(Reachability::reachabilityForInternetConnection(), [] { return NetworkInterfaceInfo{}; });
    MRXNetworkWrapper wrapper(monitor);
    wrapper.restClient().addCaCertificates(server->caCertificates());
    runChain(wrapper); // warms the process up (and, for kept-alive runs, the connections)
    for (auto _ : state) {
        if (freshConnections)
            wrapper.restClient().clearConnectionCache();
        const int connectionsBefore = server->connectionCount();
        QElapsedTimer timer;
        timer.start();
        runChain(wrapper);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.counters["connections"] = server->connectionCount() - connectionsBefore;
    }
}

void BM_ProvisioningChainFreshConnections(benchmark::State &state)
{
    measure(state, true, 0);
}
void BM_ProvisioningChainKeptAlive(benchmark::State &state)
{
    measure(state, false, 0);
}
void BM_ProvisioningChain50msPerRequest(benchmark::State &state)
{
    measure(state, false, 50);
}

} // namespace

BENCHMARK(BM_ProvisioningChainFreshConnections)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvisioningChainKeptAlive)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvisioningChain50msPerRequest)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    AppPaths::setDataFolder(data.path());
    AlwaysReachable reachable;
    NetworkReachabilitySource::inject(&reachable);
    FakeKazooServer fake;
    if (!fake.start())
        return 1;
    server = &fake;
    MRXNetworkGlobalConstants::baseURL(fake.officeHost());
    UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), fake.accountsBaseURL());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

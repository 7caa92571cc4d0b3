#include "NetworkManagerMock.h"
#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/signin/FakeReachabilitySource.h"

#include "base/NotificationCenter.h"
#include "platform/NetworkInterfaceInfo.h"
#include "platform/NetworkReachabilitySource.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/Reachability.h"
#include "signin/kazoo/MRXNetworkWrapper.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(NetworkManagerReachability, MonitorFollowsNetworkManagerAndLogsWiFi)
{
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.start());
    ASSERT_TRUE(networkManager.addPrimaryWiFi("wlp2s0", "Office WiFi"));

    const NetworkInterfaceInfo info = NetworkInterfaceInfo::current();
    EXPECT_EQ(info.interfaceName, "wlp2s0");
    EXPECT_EQ(info.ssid, "Office WiFi");

    LogCapture log;
    MRXNetworkMonitor monitor(Reachability::reachabilityForInternetConnection());
    EXPECT_TRUE(monitor.isReachable());
    QObject observer;
    int changes = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "ReachabilityStateChanged",
                                                    [&](const Notification &) { ++changes; });

    ASSERT_TRUE(networkManager.setGlobalConnectionState(NetworkManagerMock::kDisconnected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 5000));
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.contains(" interface name = wlp2s0 ,\n SSID : Office WiFi \n isReachable : 0 "); }, 5000));

    std::optional<Error> refused;
    MRXNetworkWrapper wrapper(monitor);
    wrapper.getDomainInfo(
        "acc1", "T", nullptr, [](auto &) {}, [&](const Error &error) { refused = error; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 100);

    ASSERT_TRUE(networkManager.setGlobalConnectionState(NetworkManagerMock::kConnectedGlobal));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_TRUE(wrapper.isNetworkReachable());
    // The same state again is no change: the next notice is the following real one.
    ASSERT_TRUE(networkManager.setGlobalConnectionState(NetworkManagerMock::kConnectedGlobal));
    ASSERT_TRUE(networkManager.setGlobalConnectionState(NetworkManagerMock::kDisconnected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes >= 3; }, 5000));
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_EQ(changes, 3);
}

TEST(NetworkManagerReachability, AStalledNetworkManagerNeverHoldsTheEventLoop)
{
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.start());
    ASSERT_TRUE(networkManager.addPrimaryWiFi("wlp2s0", "Office WiFi"));
    LogCapture log;
    FakeReachabilitySource source(0);
    MRXNetworkMonitor monitor(std::make_unique<Reachability>(&source));
    QObject observer;
    int changes = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "ReachabilityStateChanged",
                                                    [&](const Notification &) { ++changes; });

    networkManager.pause();
    EventLoopWatch watch;
    source.setFlags(Reachability::Reachable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10000));
    EXPECT_TRUE(monitor.isReachable());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.ticks() >= 40; }, 2000)) << "the event loop turns meanwhile";
    networkManager.resume();

    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(" isReachable : 1 "); }, 10000)) << "the details follow";
    EXPECT_LT(watch.longestStallMs(), 200);
}

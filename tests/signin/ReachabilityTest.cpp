#include "support/LogCapture.h"
#include "support/signin/FakeReachabilitySource.h"

#include "base/NotificationCenter.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/Reachability.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(Reachability, FlagPredicatesAndText)
{
    struct Case {
        quint32 flags;
        bool reachable;
        bool connectionRequired;
        bool onDemand;
        bool intervention;
        QString text;
    };
    using R = Reachability;
    const QList<Case> cases = {
        {0, false, false, false, false, "X- -------"},
        {R::Reachable, true, false, false, false, "XR -------"},
        {R::Reachable | R::ConnectionRequired, true, true, false, false, "XR c------"},
        {R::Reachable | R::TransientConnection | R::ConnectionRequired, false, true, false, false, "XR ct-----"},
        {R::ConnectionRequired | R::ConnectionOnTraffic, false, true, true, false, "X- c--C---"},
        {R::ConnectionRequired | R::ConnectionOnDemand | R::InterventionRequired, false, true, true, true,
         "X- c-i-D--"},
        {R::Reachable | R::IsLocalAddress | R::IsDirect, true, false, false, false, "XR -----ld"},
    };
    for (const Case &c : cases) {
        FakeReachabilitySource source(c.flags);
        Reachability reachability(&source);
        EXPECT_EQ(Reachability::isReachableWithFlags(c.flags), c.reachable) << c.flags;
        EXPECT_EQ(reachability.isConnectionRequired(), c.connectionRequired) << c.flags;
        EXPECT_EQ(reachability.isConnectionOnDemand(), c.onDemand) << c.flags;
        EXPECT_EQ(reachability.isInterventionRequired(), c.intervention) << c.flags;
        EXPECT_EQ(reachability.currentReachabilityFlags(), c.text) << c.flags;
        EXPECT_TRUE(reachability.description().startsWith("<Reachability: 0x"));
        EXPECT_TRUE(reachability.description().endsWith("(" + c.text + ")>"));
    }
}

TEST(Reachability, WiredConnectionReportsStatusTwoAndWiFi)
{
    FakeReachabilitySource source(Reachability::Reachable);
    Reachability reachability(&source);
    EXPECT_EQ(reachability.currentReachabilityStatus(), Reachability::ReachableViaWiFi);
    EXPECT_EQ(reachability.currentReachabilityString(), "WiFi");
    source.setFlags(0);
    EXPECT_EQ(reachability.currentReachabilityStatus(), Reachability::NotReachable);
    EXPECT_EQ(reachability.currentReachabilityString(), "No Connection");
}

TEST(Reachability, BlocksRunOncePerRealChangeEvenAfterASecondStart)
{
    FakeReachabilitySource source(Reachability::Reachable);
    Reachability reachability(&source);
    QStringList seen;
    reachability.reachableBlock = [&](Reachability &) { seen << "reachable"; };
    reachability.unreachableBlock = [&](Reachability &) { seen << "unreachable"; };
    reachability.reachabilityBlock = [&](Reachability &, quint32 flags) { seen << QString::number(flags); };
    EXPECT_TRUE(reachability.startNotifier());
    EXPECT_TRUE(reachability.startNotifier());
    source.setFlags(Reachability::Reachable); // Site <-> Online: same flags, no change
    source.setFlags(0);
    source.setFlags(Reachability::Reachable);
    reachability.stopNotifier();
    source.setFlags(0);
    EXPECT_EQ(seen, QStringList({"unreachable", "0", "reachable", "2"}));
}

TEST(NetworkMonitor, FollowsRealChangesAndLogsTheInterface)
{
    LogCapture log;
    FakeReachabilitySource source(0);
    MRXNetworkMonitor monitor(std::make_unique<Reachability>(&source), [] {
        return NetworkInterfaceInfo{"wlp2s0", "Office WiFi"};
    });
    EXPECT_FALSE(monitor.isReachable());

    QObject observer;
    QList<bool> posted;
    NotificationCenter::defaultCenter().addObserver(&observer, "ReachabilityStateChanged", [&](const Notification &n) {
        posted << qobject_cast<Reachability *>(n.object.value<QObject *>())->isReachable();
    });
    source.setFlags(Reachability::Reachable);
    source.setFlags(Reachability::Reachable);
    EXPECT_TRUE(posted.isEmpty()) << "posted asynchronously on the GUI thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.size() == 1; }, 10000));
    source.setFlags(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.size() == 2; }, 10000));
    source.setFlags(0);
    source.setFlags(Reachability::Reachable);
    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.size() == 3; }, 10000));
    EXPECT_EQ(posted, QList<bool>({true, false, true}));
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines().count("EMPTY LINE") == 6; }, 10000));
    EXPECT_TRUE(log.contains("\n******** NETWORK *******\n interface name = wlp2s0 ,\n SSID : Office WiFi \n"
                             " isReachable : 1 \n****************\n"));
}

#include "base/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

TEST(NotificationCenter, DeliversByNameToLiveObserversOnly)
{
    auto &center = NotificationCenter::defaultCenter();
    auto observer = std::make_unique<QObject>();
    QStringList seen;
    center.addObserver(observer.get(), "RegisteredNotification",
                       [&](const Notification &n) { seen << n.name + ":" + n.object.toString(); });
    center.post("RegisteredNotification", QStringLiteral("a"));
    center.post("UnregisteredNotification", QStringLiteral("b"));
    observer.reset();
    center.post("RegisteredNotification", QStringLiteral("c"));
    EXPECT_EQ(seen, QStringList{"RegisteredNotification:a"});
}

TEST(NotificationCenter, PostFromAnotherThreadArrivesOnTheGuiThread)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject observer;
    QThread *deliveredOn = nullptr;
    center.addObserver(&observer, "kVoicemailBadgeCountDidChange",
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post("kVoicemailBadgeCountDidChange", 3); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(deliveredOn, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 10000));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject first;
    QObject second;
    int secondCalls = 0;
    center.addObserver(&first, "EndMidCallScreen", [&](const Notification &) { center.removeObserver(&second); });
    center.addObserver(&second, "EndMidCallScreen", [&](const Notification &) { ++secondCalls; });
    center.post("EndMidCallScreen");
    EXPECT_EQ(secondCalls, 0);
}

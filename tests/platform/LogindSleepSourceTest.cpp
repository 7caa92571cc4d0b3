#include "platform/LogindSleepSource.h"
#include "support/dbusmock/SystemBusMock.h"

#include <QDBusArgument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// systemd-logind as python3-dbusmock plays it: it grants inhibitors and emits PrepareForSleep.
class LogindSleepSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logind_.start());
        ASSERT_TRUE(logind_.addTemplate("logind", kService));
    }

    int delayInhibitors()
    {
        const QVariant reply = logind_.call(kService, kPath, kManager, "ListInhibitors");
        int count = 0;
        const QDBusArgument list = reply.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            count += what == "sleep" && mode == "delay" ? 1 : 0;
        }
        list.endArray();
        return count;
    }

    bool prepareForSleep(bool sleeping)
    {
        return logind_.emitSignal(kService, kPath, kManager, "PrepareForSleep", "b", {sleeping});
    }

    SystemBusMock logind_;
};

} // namespace

TEST_F(LogindSleepSourceTest, HoldsTheSleepUntilReleasedAndTakesItAgainAfterWake)
{
    LogindSleepSource source(std::chrono::seconds(30));
    QSignalSpy sleeps(&source, &SystemSleepSource::willSleep);
    QSignalSpy wakes(&source, &SystemSleepSource::didWake);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.holdsSleepDelay(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return delayInhibitors() == 1; }, 5000));

    ASSERT_TRUE(prepareForSleep(true));
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_TRUE(source.holdsSleepDelay()) << "held until the listener is done";
    source.releaseSleepDelay();
    EXPECT_FALSE(source.holdsSleepDelay());
    EXPECT_TRUE(QTest::qWaitFor([&] { return delayInhibitors() == 0; }, 5000));

    ASSERT_TRUE(prepareForSleep(false));
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.holdsSleepDelay(); }, 5000));
    EXPECT_EQ(sleeps.count(), 1);
}

TEST_F(LogindSleepSourceTest, ReleasesBySelfAfterTheLongestHold)
{
    LogindSleepSource source(std::chrono::milliseconds(50));
    QSignalSpy sleeps(&source, &SystemSleepSource::willSleep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.holdsSleepDelay(); }, 5000));
    ASSERT_TRUE(prepareForSleep(true));
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return delayInhibitors() == 0; }, 5000))
        << "a listener that never answers does not keep the machine awake";
}

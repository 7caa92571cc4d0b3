#include "engine/sip/SipCoreFactory.h"

#include "support/TempDataFolder.h"

#include <linphone++/linphone.hh>

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QStringList enabledCodecs(const std::shared_ptr<linphone::Core> &core)
{
    QStringList names;
    for (const auto &payload : core->getAudioPayloadTypes()) {
        if (payload->enabled())
            names << QString::fromStdString(payload->getMimeType());
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

void runUntilOff(const std::shared_ptr<linphone::Core> &core)
{
    core->stopAsync();
    QElapsedTimer clock;
    clock.start();
    while (core->getGlobalState() != linphone::GlobalState::Off && clock.elapsed() < 5000)
        core->iterate();
}

} // namespace

TEST(SipCoreFactory, EnablesOnlyTheTelephonyCodecs)
{
    TempDataFolder data;
    const auto core = SipCoreFactory::createCore();
    for (const QString &name : enabledCodecs(core))
        EXPECT_TRUE(QStringList({"G722", "L16", "PCMA", "PCMU", "speex"}).contains(name)) << name.toStdString();
    EXPECT_TRUE(enabledCodecs(core).contains("PCMU"));
    EXPECT_TRUE(enabledCodecs(core).contains("PCMA"));
    EXPECT_TRUE(enabledCodecs(core).contains("G722"));
}

TEST(SipCoreFactory, KeepsNothingOnDiskAndLeavesTheNetworkToUs)
{
    TempDataFolder data;
    const auto core = SipCoreFactory::createCore();
    auto transports = linphone::Factory::get()->createTransports();
    transports->setTcpPort(-1);
    transports->setUdpPort(0);
    core->setTransports(transports);
    ASSERT_EQ(core->start(), 0);
    EXPECT_FALSE(core->videoCaptureEnabled());
    EXPECT_EQ(core->getConfig()->getInt("sip", "auto_net_state_mon", 1), 0);
    EXPECT_GT(core->getIncTimeout(), 3600);
    runUntilOff(core);

    // No configuration, message, call-history or ZRTP database of the library's own; the settings
    // file is ours (it keeps the SIP instance id).
    QStringList files = QDir(data.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    files.removeOne(QStringLiteral("settings.ini"));
    EXPECT_TRUE(files.isEmpty()) << files.join(",").toStdString();
}

TEST(SipCoreFactory, CoresMadeWhileTheLibraryIsPreparedOnAWorkerStartAndStop)
{
    TempDataFolder data;
    SipCoreFactory::prepareLibraryInBackground();
    // Each waits for the worker where they meet; the second finds everything set up.
    for (int round = 0; round < 2; ++round) {
        const auto core = SipCoreFactory::createCore();
        ASSERT_TRUE(core);
        auto transports = linphone::Factory::get()->createTransports();
        transports->setTcpPort(-1);
        transports->setUdpPort(0);
        core->setTransports(transports);
        ASSERT_EQ(core->start(), 0) << round;
        EXPECT_TRUE(enabledCodecs(core).contains("PCMU")) << round;
        runUntilOff(core);
    }
}

#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SipCoreConfigurable.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records what the manager pushes, and what it could read back at that moment.
class RecordingCore : public SipCoreConfigurable {
public:
    explicit RecordingCore(const ConfigurationManager &manager)
        : manager_(manager)
    {
    }
    void configureEndpoint() override { calls << "endpoint " + manager_.getEndpointConfiguration()->userAgent; }
    void configureAccount() override { calls << "account " + manager_.getAccountConfiguration()->domain; }
    void configureLogger() override
    {
        calls << QStringLiteral("logger %1").arg(manager_.getLogConfiguration()->logLevel);
    }
    void reConfigureLogging() override { calls << "relog"; }
    void setCodecPriority(int priority, const QString &name) override
    {
        calls << QStringLiteral("codec %1 %2").arg(name).arg(priority);
    }

    QStringList calls;

private:
    const ConfigurationManager &manager_;
};

} // namespace

TEST(ConfigurationRecords, UserAgentByType)
{
    const std::pair<int, QString> cases[]
        = {{0, "Parlino-Unknown.1.0"}, {1, "Parlino-Mac.1.0"}, {2, "Parlino-iPhone.1.0"}, {3, "Parlino-Unknown.1.0"}};
    for (const auto &[type, agent] : cases)
        EXPECT_EQ(EndpointConfiguration(2, "5060", "1.0", type).userAgent, agent) << type;
}

TEST(ConfigurationRecords, MissingAccountValuesBecomeEmptyTexts)
{
    const AccountConfiguration account("realm.example", {}, {}, {});
    EXPECT_EQ(account.domain, "realm.example");
    for (const auto &value : {account.userName, account.password, account.outboundProxy}) {
        EXPECT_FALSE(value.isNull());
        EXPECT_TRUE(value.isEmpty());
    }
}

TEST(ConfigurationRecords, CodecAndPriorityTables)
{
    const std::pair<int, QString> codecs[] = {{0, "G722"}, {1, "PCMU"}, {2, "PCMA"}, {3, ""}, {-1, ""}};
    for (const auto &[type, name] : codecs)
        EXPECT_EQ(ConfigurationManager::getCodecNameForType(type), name) << type;
    const std::pair<int, int> priorities[] = {{-1, 0}, {0, 255}, {1, 254}, {2, 128}, {3, 1}, {4, 0}};
    for (const auto &[priorityClass, priority] : priorities)
        EXPECT_EQ(ConfigurationManager::getCodecPriorityForType(priorityClass), priority) << priorityClass;
}

TEST(ConfigurationManager, StoresEachRecordThenPushesIt)
{
    ConfigurationManager manager;
    manager.setEndpointConfiguration(EndpointConfiguration(2, "5060", "1.0", 1));
    RecordingCore core(manager);
    manager.setCore(&core);

    manager.setEndpointConfiguration(EndpointConfiguration(2, "5060", "1.0", 1));
    manager.setAccountConfiguration(AccountConfiguration("realm.example", "u", "p", "proxy"));
    LogConfiguration log("/tmp/sip", 4);
    manager.setLoggerConfiguration(log);
    log.setLevel(6);
    manager.setLoggerConfiguration(log);
    manager.reConfigureLogging();
    manager.setCodecPriority(1, 0);
    manager.setCodecPriority(0, 1);
    manager.setCodecPriority(1, 3);

    EXPECT_EQ(core.calls,
              QStringList({"endpoint Parlino-Mac.1.0", "account realm.example", "logger 4", "logger 6", "relog",
                           "codec G722 254", "codec PCMU 255"}));
}

#include "support/sipbench/SipTestBench.h"

#include "base/UserDefaults.h"
#include "engine/sip/DigestResponseMask.h"
#include "engine/sip/SipLogWriter.h"
#include "services/MRXLogManager.h"
#include "support/LogCapture.h"
#include "support/peers/KamailioServer.h"
#include "support/peers/SippScenario.h"

#include <linphone++/linphone.hh>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr unsigned kDebug = unsigned(linphone::LogLevel::Debug);
constexpr unsigned kTrace = unsigned(linphone::LogLevel::Trace);
constexpr unsigned kMessage = unsigned(linphone::LogLevel::Message);
constexpr unsigned kWarning = unsigned(linphone::LogLevel::Warning);
constexpr unsigned kError = unsigned(linphone::LogLevel::Error) | unsigned(linphone::LogLevel::Fatal);

QString logFolderText()
{
    QString text;
    for (QDirIterator it(MRXLogManager::getBaseLogDirectory(), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

TEST(SipLogLevels, MapOntoTheLibraryMaskAndClampOutsideTheRange)
{
    const std::vector<std::pair<int, unsigned>> table{{-3, 0},
                                                      {0, 0},
                                                      {1, kError},
                                                      {2, kError | kWarning},
                                                      {3, kError | kWarning | kMessage},
                                                      {4, kError | kWarning | kMessage},
                                                      {5, kError | kWarning | kMessage | kTrace},
                                                      {6, kError | kWarning | kMessage | kTrace | kDebug},
                                                      {9, kError | kWarning | kMessage | kTrace | kDebug}};
    for (const auto &[level, mask] : table)
        EXPECT_EQ(SipLogWriter::maskForLevel(level), mask) << level;
}

TEST(SipLogLevels, StoredLevelIsReadWithFourWhenAbsent)
{
    TempDataFolder data;
    UserDefaults::remove(QStringLiteral("SipLogLevel"));
    EXPECT_EQ(MRXSipConnectionProvider::storedSipLogLevel(), 4);
    UserDefaults::setValue(QStringLiteral("SipLogLevel"), 6);
    EXPECT_EQ(MRXSipConnectionProvider::storedSipLogLevel(), 6);
    UserDefaults::setValue(QStringLiteral("SipLogLevel"), 0);
    EXPECT_EQ(MRXSipConnectionProvider::storedSipLogLevel(), 0);
}

// Library lines reach the SIP log only while the application mask has the verbose bit.
class SipLogGateTest : public ::testing::TestWithParam<std::uint32_t> { };

TEST_P(SipLogGateTest, LibraryLinesFollowTheVerboseBit)
{
    SippScenario registrar(QStringLiteral("registrar_ok.xml"), 7000,
                           {{QStringLiteral("expires"), QStringLiteral("60")}});
    ASSERT_TRUE(registrar.start());
    LogCapture log;
    SipTestBench bench;
    UserDefaults::setValue(QStringLiteral("SipLogLevel"), 6);
    Log::setMask(GetParam());
    QSignalSpy registered(&bench.delegate, &RecordingConnectionDelegate::registered);

    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000));
    Log::setMask(Log::kDefaultMask);

    EXPECT_EQ(log.contains(QStringLiteral("REGISTER sip:example.test SIP/2.0")), (GetParam() & LogFlagVerbose) != 0);
}

INSTANTIATE_TEST_SUITE_P(Masks, SipLogGateTest, ::testing::Values(15u, 31u));

TEST(SipLogLevels, ChangeWhileRegisteredAppliesAtOnce)
{
    SippScenario registrar(QStringLiteral("registrar_ok.xml"), 7000,
                           {{QStringLiteral("expires"), QStringLiteral("60")}});
    ASSERT_TRUE(registrar.start());
    SipTestBench bench;
    QSignalSpy registered(&bench.delegate, &RecordingConnectionDelegate::registered);
    bench.registerWith(SipTestBench::credentials());
    ASSERT_TRUE(registered.wait(10000));
    EXPECT_EQ(linphone::LoggingService::get()->getLogLevelMask(), SipLogWriter::maskForLevel(4));

    bench.sip.reConfigureLoggingWithLogLevel(1);

    EXPECT_EQ(bench.configuration.getLogConfiguration()->logLevel, 1);
    EXPECT_EQ(bench.services.logLevel(), 1);
    EXPECT_EQ(linphone::LoggingService::get()->getLogLevelMask(), SipLogWriter::maskForLevel(1));
}

TEST(SipLogSecrets, PasswordNeverReachesTheLogFilesAtTheMostDetailedLevels)
{
    const QString password = QStringLiteral("Zq9-secret-Wx7");
    KamailioServer kamailio({{QStringLiteral("alice"), password}});
    ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString();
    SipTestBench bench;
    MRXLogManager logs;
    logs.changeApplicationLogLevel(31);
    UserDefaults::setValue(QStringLiteral("SipLogLevel"), 6);
    QSignalSpy registered(&bench.delegate, &RecordingConnectionDelegate::registered);
    QSignalSpy unregistered(&bench.delegate, &RecordingConnectionDelegate::unregistered);

    bench.registerWith(SipTestBench::credentials(QStringLiteral("alice"), password));
    ASSERT_TRUE(registered.wait(10000));
    bench.sip.proceedForUnRegistration();
    ASSERT_TRUE(unregistered.wait(5000));
    logs.flush();

    const QString text = logFolderText();
    EXPECT_TRUE(text.contains(QLatin1String("Authorization:"))) << "the SIP log should hold the exchange";
    EXPECT_FALSE(text.contains(password));
    static const QRegularExpression response(QStringLiteral(R"re(response="([^"]*)")re"));
    int responses = 0;
    for (const auto &match : response.globalMatch(text)) {
        ++responses;
        EXPECT_EQ(match.captured(1), DigestResponseMask::kMask) << "a digest response reached the log";
    }
    EXPECT_GT(responses, 0) << "the authorised REGISTER should be in the log";
}

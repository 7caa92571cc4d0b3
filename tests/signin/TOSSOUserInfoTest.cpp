/*
 * Tests the save and restore of the sign-in record. Non-secret fields go to a plist file at
 * `TOSSOUserInfo::storePath()`, while the access and refresh tokens exist only in the keyring, so
 * a restore needs both. Each test runs in a temporary data folder with captured logging, and
 * `TearDown` removes the record so no keyring entry leaks into the next test. `KeyringWait` wraps
 * the asynchronous save, restore and keyring calls and waits for their answers. The cases cover
 * the fields a restore requires, malformed files, a removal racing a save, a stopped keyring and
 * the expiry rule.
 */
#include "signin/TOSSOUserInfo.h"
#include "base/AtomicFile.h"
#include "platform/PQKeychain.h"
#include "support/EventLoopWatch.h"
#include "support/KeyringWait.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// Fixed UTC expiry, used both in the saved record and as the `upToDate` boundary. In the file it
// appears as an ISO date with a Z suffix.
const QDateTime kExpiry = QDateTime(QDate(2026, 12, 13), QTime(11, 0, 0), Qt::UTC);

// Sets every field, so each case below can clear exactly one field and see whether the restore
// still succeeds.
TOSSOUserInfo fullRecord()
{
    TOSSOUserInfo record;
    record.refreshToken = "R1";
    record.accessToken = "SSOJWT";
    record.accessTokenExp = kExpiry;
    record.userId = "sso-u1";
    record.userName = "alice";
    record.serverUrl = "https://zone.example.test/";
    record.serverHost = "zone.example.test";
    return record;
}

// Returns an empty array when the file is missing or unreadable, so the `contains` checks then
// simply fail.
QByteArray storedFile()
{
    QFile file(TOSSOUserInfo::storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The record in the data folder and the real Secret Service of the test's private bus.
class TOSSOUserInfoTest : public ::testing::Test {
protected:
    // Clears both the file and the keyring entries after every test, including tests that fail
    // midway.
    void TearDown() override { TOSSOUserInfo::remove(); }

    TempDataFolder data_;
    LogCapture log_;
};

TEST_F(TOSSOUserInfoTest, SavedRecordComesBackWithItsTokensFromTheKeyringOnly)
{
    ASSERT_TRUE(KeyringWait::save(fullRecord()));
    EXPECT_TRUE(log_.contains("Saving creds"));
    const QByteArray file = storedFile();
    EXPECT_TRUE(file.contains("<key>user.name</key>"));
    EXPECT_TRUE(file.contains("<date>2026-12-13T11:00:00Z</date>"));
    // The tokens must not reach the file in any form; they are only in the keyring.
    EXPECT_FALSE(file.contains("SSOJWT"));
    EXPECT_FALSE(file.contains("R1"));
    // Any group or other read or write bit fails the owner-only check.
    const auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(TOSSOUserInfo::storePath()) & othersMay) << "owner-only";

    // Restoring reads the file and then fetches the tokens from the keyring to complete the
    // record.
    const auto restored = KeyringWait::savedRecord();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(log_.contains("Got saved creds"));
    EXPECT_EQ(restored->accessToken, "SSOJWT");
    EXPECT_EQ(restored->refreshToken, "R1");
    EXPECT_EQ(*restored->accessTokenExp, kExpiry);
    EXPECT_EQ(restored->userId, "sso-u1");
    EXPECT_EQ(restored->serverUrl, "https://zone.example.test/");
}

TEST_F(TOSSOUserInfoTest, WhatARecordNeedsToBeRestored)
{
    struct Case {
        const char *name;
        void (*change)(TOSSOUserInfo &);
        bool restored;
    };
    // A missing refresh token or user id still restores. A missing host, user name or expiry makes
    // the whole record count as absent.
    for (const Case &c : {Case{"no refresh token", [](TOSSOUserInfo &r) { r.refreshToken = QString(); }, true},
                          Case{"no user id", [](TOSSOUserInfo &r) { r.userId = QString(); }, true},
                          Case{"no host", [](TOSSOUserInfo &r) { r.serverHost = QString(); }, false},
                          Case{"no user name", [](TOSSOUserInfo &r) { r.userName = QString(); }, false},
                          Case{"no expiry", [](TOSSOUserInfo &r) { r.accessTokenExp.reset(); }, false}}) {
        // All cases share one fixture, so each case starts from an empty file and keyring.
        TOSSOUserInfo::remove();
        TOSSOUserInfo record = fullRecord();
        c.change(record);
        ASSERT_TRUE(KeyringWait::save(record)) << c.name;
        EXPECT_EQ(KeyringWait::savedRecord().has_value(), c.restored) << c.name;
    }
}

TEST_F(TOSSOUserInfoTest, AfterRemovalTheFileIsEmptyAndTheKeyringHoldsNoToken)
{
    ASSERT_TRUE(KeyringWait::save(fullRecord()));
    TOSSOUserInfo::remove();
    EXPECT_TRUE(log_.contains("Delete saved creds"));
    EXPECT_FALSE(KeyringWait::savedRecord());
    // After removal the log reports missing data rather than an unreadable dict.
    EXPECT_TRUE(log_.contains("No saved creds: missed data"));
    // A null password means the keyring has no entry left under that account.
    EXPECT_TRUE(KeyringWait::password(TOSSOUserInfo::kKeychainService, "access.token").password().isNull());
}

TEST_F(TOSSOUserInfoTest, AFileWithoutItsTokensInTheKeyringCountsAsAbsent)
{
    ASSERT_TRUE(KeyringWait::save(fullRecord()));
    // Only the access token is removed; the file and the refresh token stay. That is still enough
    // to make the restore report no record.
    ASSERT_TRUE(KeyringWait::remove(TOSSOUserInfo::kKeychainService, "access.token").succeeded());
    EXPECT_FALSE(KeyringWait::savedRecord());
}

TEST_F(TOSSOUserInfoTest, FilesThatAreNotARecordRestoreAsNothing)
{
    struct Case {
        const char *name;
        QByteArray content;
        const char *logLine;
    };
    // A well-formed plist dict whose expiry is a string instead of a date element. It parses as a
    // dict, but the expiry counts as missing data.
    const QByteArray stringExpiry = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                    "<key>access.expire</key><string>2026-12-13T11:00:00Z</string>"
                                    "<key>user.name</key><string>alice</string>"
                                    "<key>host</key><string>h</string></dict></plist>";
    for (const Case &c :
         {Case{"no file", QByteArray(), "No saved creds: dict"}, Case{"not XML", "garbage", "No saved creds: dict"},
          Case{"an array", "<plist version=\"1.0\"><array/></plist>", "No saved creds: dict"},
          Case{"a string where the date belongs", stringExpiry, "No saved creds: missed data"}}) {
        QFile::remove(TOSSOUserInfo::storePath());
        // Null content means no file is written; "garbage" is non-null, so it is written as is.
        if (!c.content.isNull()) {
            ASSERT_TRUE(AtomicFile::write(TOSSOUserInfo::storePath(), c.content));
        }
        EXPECT_FALSE(KeyringWait::savedRecord()) << c.name;
        EXPECT_TRUE(log_.contains(c.logLine)) << c.name;
    }
}

TEST_F(TOSSOUserInfoTest, ARemovalWhileASaveIsUnderWayLeavesNoRecord)
{
    std::optional<bool> saved;
    // The save is asynchronous and the removal is issued before its callback runs. The callback
    // must report false and leave neither file data nor token behind.
    fullRecord().save([&saved](bool done) { saved = done; });
    TOSSOUserInfo::remove();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 10000));
    EXPECT_FALSE(*saved);
    EXPECT_FALSE(KeyringWait::savedRecord());
    EXPECT_TRUE(KeyringWait::password(TOSSOUserInfo::kKeychainService, "access.token").password().isNull());
}

// The Secret Service stopped with SIGSTOP: saving and restoring end at the wait limit, as a failure
// and as a keyring that did not answer (not as a missing record), while the event loop keeps
// turning; the record is still there once the keyring answers again.
TEST_F(TOSSOUserInfoTest, WithTheKeyringStoppedSaveAndRestoreFailCleanly)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(KeyringWait::save(fullRecord()));
    // PID of the Secret Service on the session bus; zero means no such service was found.
    const uint keyring = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.secrets");
    ASSERT_GT(keyring, 0u);
    // Shortens the keyring wait so calls give up after 300 ms; the default is restored after the
    // check.
    PQKeychain::setWaitLimit(300ms);
    ::kill(pid_t(keyring), SIGSTOP);
    // Measures the longest stall of the event loop while the keyring is frozen.
    EventLoopWatch watch;
    QObject context;
    std::optional<bool> saved;
    std::optional<TOSSOUserInfo::Restored> restored;
    TOSSOUserInfo changed = fullRecord();
    // A different user name, so the file check below can show the stalled save left the old record
    // in place.
    changed.userName = "bob";
    changed.save([&saved](bool done) { saved = done; });
    TOSSOUserInfo::restore(&context, [&restored](const TOSSOUserInfo::Restored &answer) { restored = answer; });
    // The outcome is stored rather than asserted, so `SIGCONT` and the default wait limit are
    // always restored before any assertion can end the test.
    const bool ended = QTest::qWaitFor([&] { return saved && restored; }, 5000);
    ::kill(pid_t(keyring), SIGCONT);
    PQKeychain::setWaitLimit(PQKeychain::kDefaultWaitLimit);

    ASSERT_TRUE(ended);
    EXPECT_FALSE(*saved);
    EXPECT_FALSE(restored->record);
    EXPECT_TRUE(restored->keyringStalled);
    EXPECT_TRUE(log_.contains("given up"));
    EXPECT_TRUE(log_.contains("Saved creds not read: the keyring did not answer"));
    EXPECT_FALSE(log_.contains("No saved creds"));
    EXPECT_TRUE(storedFile().contains("<string>alice</string>")) << "the file keeps the record it had";
    // Staying under 200 ms shows the 300 ms keyring waits never block the event loop.
    EXPECT_LT(watch.longestStallMs(), 200);
    std::printf("longest GUI-thread stall with the keyring stopped: %lld ms\n", qint64(watch.longestStallMs()));
    // After `SIGCONT` the record saved before the stop is readable again.
    const auto found = KeyringWait::savedRecord();
    ASSERT_TRUE(found) << "found once the keyring answers again";
    EXPECT_EQ(found->accessToken, "SSOJWT");
}

// Inclusive boundary: up to date one second before and exactly at expiry, not one second after.
// Without an access token it is never up to date.
TEST(TOSSOUserInfoExpiry, IsUpToDateUntilAndIncludingItsExpiry)
{
    TOSSOUserInfo record = fullRecord();
    EXPECT_TRUE(record.upToDate(kExpiry.addSecs(-1)));
    EXPECT_TRUE(record.upToDate(kExpiry));
    EXPECT_FALSE(record.upToDate(kExpiry.addSecs(1)));
    record.accessToken.clear();
    EXPECT_FALSE(record.upToDate(kExpiry.addSecs(-1)));
}

} // namespace

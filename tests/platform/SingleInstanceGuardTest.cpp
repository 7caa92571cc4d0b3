/*
 * Checks SingleInstanceGuard in a temporary runtime folder. A first guard becomes primary and
 * listens on a socket. A second guard with the same key fails to become primary and forwards its
 * arguments, which arrive through messageReceived. Further tests check the socket's permissions,
 * that keys from different data folders do not collide, and that a folder others can write or a
 * garbled message is refused. They also check the fallback to a private cache folder when
 * XDG_RUNTIME_DIR is unset.
 */
#include "platform/SingleInstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SingleInstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        // The temporary folder is narrowed to its owner, since a folder that others can write is
        // refused, as a later test shows.
        ASSERT_EQ(chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
    }

    // A second start runs in a thread of its own: it waits for the first one's answer.
    bool forwardFromSecondStart(const QStringList &arguments)
    {
        SingleInstanceGuard second("telvo-test", runtime_.path());
        // Becoming primary means no first instance holds the key, so there is nothing to forward
        // to.
        if (second.becomePrimary())
            return false;
        bool forwarded = false;
        // forwardToPrimary waits for the first guard's answer, which the first guard can only give
        // while this thread's event loop runs; qWaitFor keeps that loop turning while the worker
        // waits.
        QThread *thread = QThread::create([&] { forwarded = second.forwardToPrimary(arguments); });
        // Moved to the worker, so the thread that runs forwardToPrimary is also the one the guard
        // belongs to.
        second.moveToThread(thread);
        thread->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return thread->isFinished(); }, 10000));
        // The lambda refers to second and forwarded on this stack frame, so the thread must be
        // done before the function returns.
        delete thread;
        return forwarded;
    }

    QTemporaryDir runtime_;
};

} // namespace

TEST_F(SingleInstanceGuardTest, SecondStartHandsItsArgumentsOverVerbatim)
{
    SingleInstanceGuard first("telvo-test", runtime_.path());
    QString problem;
    ASSERT_TRUE(first.becomePrimary(&problem)) << problem.toStdString();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QSignalSpy received(&first, &SingleInstanceGuard::messageReceived);

    // Spaces, quotes, an ampersand and shell syntax must reach the first instance exactly as
    // given.
    const QStringList url{"telvooffice://auth?code=a b&state='x'$(touch /tmp/no)"};
    EXPECT_TRUE(forwardFromSecondStart(url));
    // The signal may already have come while qWaitFor ran the event loop, so the wait is only for
    // when it has not.
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), url);

    EXPECT_TRUE(forwardFromSecondStart({}));
    ASSERT_TRUE(received.count() == 2 || received.wait(5000));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty()) << "no URL: only bring the window forward";
}

TEST_F(SingleInstanceGuardTest, SocketIsForThisUserOnly)
{
    SingleInstanceGuard first("telvo-test", runtime_.path());
    ASSERT_TRUE(first.becomePrimary());
    QFileInfo socket(first.socketPath());
    ASSERT_TRUE(socket.exists());
    // None of the group or other read and write bits may be set on the socket file.
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SingleInstanceGuardTest, OtherDataFoldersAreOtherInstances)
{
    EXPECT_NE(SingleInstanceGuard::keyForDataFolder("/tmp/a"), SingleInstanceGuard::keyForDataFolder("/tmp/b"));
    EXPECT_EQ(SingleInstanceGuard::keyForDataFolder(""), "telvo-office");
    SingleInstanceGuard a(SingleInstanceGuard::keyForDataFolder("/tmp/a"), runtime_.path());
    SingleInstanceGuard b(SingleInstanceGuard::keyForDataFolder("/tmp/b"), runtime_.path());
    EXPECT_TRUE(a.becomePrimary());
    // Different keys in one runtime folder do not block each other.
    EXPECT_TRUE(b.becomePrimary());
}

TEST_F(SingleInstanceGuardTest, FolderOthersCanWriteIsRefused)
{
    // Writable by everyone now, so both becoming primary and forwarding must refuse.
    ASSERT_EQ(chmod(QFile::encodeName(runtime_.path()).constData(), 0777), 0);
    SingleInstanceGuard guard("telvo-test", runtime_.path());
    QString problem;
    EXPECT_FALSE(guard.becomePrimary(&problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(guard.forwardToPrimary({}));
}

TEST_F(SingleInstanceGuardTest, GarbageOnTheSocketIsDropped)
{
    SingleInstanceGuard first("telvo-test", runtime_.path());
    ASSERT_TRUE(first.becomePrimary());
    QSignalSpy received(&first, &SingleInstanceGuard::messageReceived);
    QLocalSocket peer;
    peer.connectToServer(first.socketPath());
    ASSERT_TRUE(peer.waitForConnected(2000));
    // A newline-terminated line that is not JSON must bring no message within 300 ms.
    peer.write("not json\n");
    peer.flush();
    EXPECT_FALSE(received.wait(300));
}

// Without $XDG_RUNTIME_DIR the lock and socket go to a private folder in the user's own cache
// folder; a name there that is not such a folder stops the start with the reason.
TEST_F(SingleInstanceGuardTest, WithoutRuntimeFolderAPrivateCacheFolderIsUsedOrRefusedPlainly)
{
    // The previous values are saved here and put back at the end.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(runtime_.filePath("cache")));
    const QString own = runtime_.filePath("cache/telvo-office");
    {
        SingleInstanceGuard guard("telvo-test");
        EXPECT_TRUE(guard.becomePrimary());
        EXPECT_EQ(QFileInfo(guard.socketPath()).path(), own);
        EXPECT_EQ(QFileInfo(own).permissions()
                      & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteGroup
                         | QFile::WriteOther),
                  QFile::Permissions());
    }
    ASSERT_TRUE(QDir(own).removeRecursively());
    // The link points at a name that does not exist, so anything made through it would show up as
    // elsewhere.
    ASSERT_TRUE(QFile::link(runtime_.filePath("elsewhere"), own)) << "a link put there by someone else";
    {
        SingleInstanceGuard guard("telvo-test");
        QString problem;
        EXPECT_FALSE(guard.becomePrimary(&problem));
        EXPECT_FALSE(guard.hasPrivateFolder());
        EXPECT_TRUE(problem.contains(own)) << problem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(runtime_.filePath("elsewhere"))) << "nothing is made through the link";
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cache);
}

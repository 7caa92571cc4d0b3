/*
 * Runs a PulseAudio client against a private server that the fixture starts, pauses, resumes and
 * stops. It checks whether serverAnswers() waits for an outstanding probe or answers at once from
 * one already known to have gone unanswered, and how lostConnections() counts a server that goes
 * away. SetUp connects before every test.
 */
#include "platform/PulseAudioClient.h"

#include "support/audio/PrivatePulseServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Long enough that a call which waits for it shows against one that does not.
constexpr auto kProbeTimeout = 1000ms;

class PulseAudioClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client.setConnectTimeout(5s); // a loaded machine may take a while to answer
        // A short retry interval lets the client reconnect well within the five-second waits after
        // the server is started again.
        client.setReconnectInterval(50ms);
        client.setProbeTimeout(kProbeTimeout);
        ASSERT_TRUE(client.connectToServer());
    }

    // Resumes the server so that one paused by a test is running again when the fixture tears
    // down.
    void TearDown() override { server.resume(); }

    // How long serverAnswers() took, with its result.
    std::pair<bool, qint64> timedServerAnswers()
    {
        QElapsedTimer clock;
        clock.start();
        const bool answers = client.serverAnswers();
        return {answers, clock.elapsed()};
    }

    PrivatePulseServer server;
    PulseAudioClient client;
};

} // namespace

TEST_F(PulseAudioClientTest, AStoppedServerIsToldWithoutWaitingOnceAProbeWentUnansweredAndAnswersWhenResumed)
{
    client.probeServer();
    EXPECT_TRUE(client.serverAnswers());

    server.pause();
    client.probeServer();
    const auto [firstAnswers, firstMs] = timedServerAnswers();
    EXPECT_FALSE(firstAnswers);
    // The 10 ms slack allows for timer granularity: with kProbeTimeout at 1000 ms, the first call
    // must take at least 990 ms.
    EXPECT_GE(firstMs, kProbeTimeout.count() - 10) << "the first question waits for the probe";
    const auto [laterAnswers, laterMs] = timedServerAnswers();
    EXPECT_FALSE(laterAnswers);
    // Staying under half the timeout, 500 ms, tells an answer taken from the unanswered probe
    // apart from another full wait.
    EXPECT_LT(laterMs, kProbeTimeout.count() / 2) << "the probe that went unanswered tells at once";

    server.resume();
    // qWaitFor runs the event loop for up to 5000 ms, which lets the client take in the reply that
    // comes after the resume.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.serverAnswers(); }, 5000)) << "the late answer arrives";
    EXPECT_TRUE(client.serverAnswers());
}

TEST_F(PulseAudioClientTest, AServerThatWentAwayIsCountedAndToldAtOnce)
{
    EXPECT_EQ(client.lostConnections(), 0);
    server.stop();
    // Polls with the event loop running, so the client can notice the dropped connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.lostConnections() == 1; }, 5000));
    const auto [answers, ms] = timedServerAnswers();
    EXPECT_FALSE(answers);
    EXPECT_LT(ms, kProbeTimeout.count() / 2);

    ASSERT_TRUE(server.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.isConnected() && client.serverAnswers(); }, 5000));
    EXPECT_EQ(client.lostConnections(), 1) << "coming back is no loss";
    client.disconnectFromServer();
    EXPECT_EQ(client.lostConnections(), 1) << "nor is leaving";
}

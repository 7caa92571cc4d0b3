#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/audio/MonitorRecorder.h"
#include "support/peers/SippScenario.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>

namespace {

using namespace ProvisionedUser;

// The first caller: a second SIP core of this process registered as 1002, which gives up while
// it rings. The next caller: sipp from another loopback address, through the proxy.
const QString kPeer = QStringLiteral("1002");
const QString kPeerPassword = QStringLiteral("peerpw");
constexpr int kSippPort = 5090;
const QString kSippAddress = QStringLiteral("127.0.0.2");
// The program's outputs: the built-in one, and a second one (a headset) that is the default.
const QString kBuiltIn = QStringLiteral("spk1");
const QString kHeadset = QStringLiteral("spk2");
const QString kRingStream = QStringLiteral("Ring tone");
const QString kSilentRing = QStringLiteral("ring tone is silent");
constexpr qint64 kLongestStallMs = 200;
constexpr double kRingingLevel = 0.01; // root mean square
constexpr qint64 kAnswerMs = 1000;

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

QStringList headsetIsTheDefault()
{
    return PrivatePulseServer::standardDevices() << QStringLiteral("set-default-sink spk2");
}

// What happens to the sound between a ring that the caller gave up and the next call.
struct SoundChange {
    const char *what;
    std::function<bool(PrivatePulseServer &)> whileRinging; // false: the step failed
    std::function<bool(PrivatePulseServer &)> betweenCalls;
    QString nextRingOn; // empty: the next ring is silent
};

void PrintTo(const SoundChange &change, std::ostream *out)
{
    *out << change.what;
}

bool nothing(PrivatePulseServer &)
{
    return true;
}

// The real program under Xvfb, signed in through the fake back-end and Kamailio, with a private
// PulseAudio whose default output is its second null sink, and a second SIP core registered as
// the far end.
class ProgramOnPrivateSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.start()) << world_.failure();
        ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::SignedIn)) << world_.failure();
        ASSERT_TRUE(world_.registerFarEnd(kPeer)) << world_.failure();
    }

    void TearDown() override
    {
        pulse_.resume();
        if (HasFailure())
            std::cerr << program_.standardError().right(6000).toStdString();
    }

    int silentRings() { return int(program_.logFileText().count(kSilentRing)); }

    // Asks the window one question, which its GUI thread answers; keeps the longest answer.
    void askTheWindow()
    {
        const qint64 answer = tree_->answerTimeMs();
        longestAnswerMs_ = std::max(longestAnswerMs_, answer < 0 ? std::numeric_limits<qint64>::max() : answer);
    }

    // Waits for the condition, asking the window over and over meanwhile.
    bool waitAskingTheWindow(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                askTheWindow();
                return done();
            },
            timeoutMs);
    }

    // Presses the button through its own action; the press, which the GUI thread answers once its
    // click is done, counts as one answer of the window.
    bool pressTimed(const QString &name, const QString &within)
    {
        const auto button = tree_->waitForButton(name, within);
        if (!button)
            return false;
        QElapsedTimer clock;
        clock.start();
        const bool pressed = tree_->press(*button);
        longestAnswerMs_ = std::max(longestAnswerMs_, clock.elapsed());
        return pressed;
    }

    ProgramWorld world_{{.farEnds = {{kPeer, kPeerPassword}}, .sound = headsetIsTheDefault(), .notifications = true}};
    PrivatePulseServer &pulse_ = *world_.sound;
    ProgramProcess &program_ = *world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
    std::optional<LoopbackSipCore> &peer_ = world_.farEnd;
    qint64 longestAnswerMs_ = 0;
};

// A call rings on the default output and its caller gives up; then the sound changes under the
// program (the headset goes, the default output changes, the sound server hangs or goes), and the
// next call must ring, show its screen and be answered at once through the Answer button's own
// accessibility action, as the caller sees on the wire, and be hung up, with the window answering
// all along.
class RingingOutputsTest : public ProgramOnPrivateSoundTest, public testing::WithParamInterface<SoundChange> { };

} // namespace

TEST_P(RingingOutputsTest, TheNextCallRingsAndIsAnsweredAtOnce)
{
    const SoundChange &change = GetParam();
    const QString incoming = text("incoming_call");
    {
        MonitorRecorder headset(kHeadset);
        ASSERT_TRUE(headset.start());
        const auto first = peer_->core()->invite(QStringLiteral("sip:%1@%2").arg(kSipUser, kRealm).toStdString());
        ASSERT_TRUE(first);
        ASSERT_TRUE(tree_->waitFor(incoming));
        ASSERT_TRUE(headset.waitForSound()) << "the first call rings on the default output";
        ASSERT_TRUE(change.whileRinging(pulse_));
        first->terminate();
        ASSERT_TRUE(tree_->waitForGone(incoming)) << "the caller gave up";
    }
    ASSERT_TRUE(change.betweenCalls(pulse_));

    const int silentBefore = silentRings();
    std::optional<MonitorRecorder> nextOutput;
    if (!change.nextRingOn.isEmpty()) {
        nextOutput.emplace(change.nextRingOn);
        ASSERT_TRUE(nextOutput->start());
    }
    SippScenario caller(QStringLiteral("uac_answered_call.xml"), kSippPort, {{QStringLiteral("service"), kSipUser}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    caller.setLocalAddress(kSippAddress);
    ASSERT_TRUE(caller.start());
    ASSERT_TRUE(tree_->waitFor(incoming)) << caller.messages().join('\n').toStdString();
    // The ring was asked for as the call arrived. Until it is heard, or given up, the window is asked
    // over and over: it answers each time at once.
    const bool rang = waitAskingTheWindow(
        [&] { return nextOutput ? nextOutput->recentLevel() > kRingingLevel : silentRings() > silentBefore; }, 15000);
    EXPECT_TRUE(rang) << (nextOutput ? "the ring follows the default output" : "the silent ring is logged");
    EXPECT_LT(longestAnswerMs_, kLongestStallMs) << "the window's longest answer while ringing";
    std::cout << "longest answer of the window until the ring sounds or is given up (" << change.what
              << "): " << longestAnswerMs_ << " ms\n";
    if (nextOutput) {
        EXPECT_EQ(pulse_.sinksPlaying(kRingStream), QStringList{change.nextRingOn});
    }

    // The call's own audio starts as it is answered, with the sound server as the change left it.
    longestAnswerMs_ = 0;
    const qint64 pressedAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(pressTimed(text("answer_call"), incoming));
    ASSERT_TRUE(waitAskingTheWindow([&] {
        return !caller.messagesStartingWith(QStringLiteral("SIP/2.0 200")).isEmpty();
    })) << caller.messages().join('\n').toStdString();
    const auto logged = caller.loggedMessages();
    const auto answer = std::find_if(logged.cbegin(), logged.cend(), [](const SippScenario::LoggedMessage &message) {
        return message.text.startsWith(QStringLiteral("SIP/2.0 200"));
    });
    ASSERT_NE(answer, logged.cend());
    EXPECT_LT(answer->atMicroseconds / 1000 - pressedAt, kAnswerMs) << "Answer answers at once";
    EXPECT_TRUE(waitAskingTheWindow([&] { return !caller.messagesStartingWith(QStringLiteral("ACK")).isEmpty(); }));
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(waitAskingTheWindow([&] { return tree_->find(midCall).has_value(); })) << "connected";

    ASSERT_TRUE(pressTimed(text("end_call"), midCall));
    EXPECT_TRUE(waitAskingTheWindow([&] { return caller.waitForFinished(std::chrono::milliseconds(0)); }));
    EXPECT_LT(longestAnswerMs_, kLongestStallMs) << "the window's longest answer through the answer and the hang-up";
    std::cout << "longest answer of the window through the answer and the hang-up (" << change.what
              << "): " << longestAnswerMs_ << " ms\n";
    EXPECT_EQ(caller.exitCode(), 0) << caller.messages().join('\n').toStdString();
    EXPECT_EQ(silentRings() - silentBefore, change.nextRingOn.isEmpty() ? 1 : 0) << "one line for a silent ring";
    pulse_.resume();
}

// A dialled call rings at the far end; the sound server hangs; the far end answers. The call's
// audio starts as the answer arrives: the call connects and is hung up with the window answering
// all along.
TEST_F(ProgramOnPrivateSoundTest, ADialledCallConnectsAndEndsWhileTheSoundServerIsStopped)
{
    ASSERT_TRUE(tree_->press(text("tab_dial")));
    ASSERT_TRUE(tree_->waitFor(text("number_to_dial")));
    for (const QChar digit : kPeer)
        ASSERT_TRUE(tree_->press(StringTable::text(QStringLiteral("accessible_key")).arg(digit)));
    ASSERT_TRUE(tree_->press(text("call_number")));
    std::shared_ptr<linphone::Call> farEnd;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto calls = peer_->core()->getCalls();
            farEnd = calls.empty() ? nullptr : calls.front();
            return farEnd && farEnd->getState() == linphone::Call::State::IncomingReceived;
        },
        10000))
        << "the far end rings";
    ASSERT_TRUE(tree_->waitFor(text("outgoing_call")));

    pulse_.pause();
    farEnd->accept();
    const QString midCall = text("call_in_progress");
    EXPECT_TRUE(waitAskingTheWindow([&] { return tree_->find(midCall).has_value(); })) << "connected";
    EXPECT_TRUE(waitAskingTheWindow([&] { return farEnd->getState() == linphone::Call::State::StreamsRunning; }));
    ASSERT_TRUE(pressTimed(text("end_call"), midCall));
    EXPECT_TRUE(waitAskingTheWindow([&] {
        const auto state = farEnd->getState();
        return state == linphone::Call::State::End || state == linphone::Call::State::Released;
    })) << "the far end hears the hang-up";
    EXPECT_LT(longestAnswerMs_, kLongestStallMs) << "the window's longest answer through the connect and the hang-up";
    std::cout << "longest answer of the window through the connect and the hang-up: " << longestAnswerMs_ << " ms\n";
    pulse_.resume();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RingingOutputsTest,
    testing::Values(SoundChange{"headset unplugged", nothing,
                                [](PrivatePulseServer &pulse) { return pulse.unloadSink(kHeadset); }, kBuiltIn},
                    SoundChange{"default output changed", nothing,
                                [](PrivatePulseServer &pulse) {
                                    return pulse.pactl({QStringLiteral("set-default-sink"), kBuiltIn});
                                },
                                kBuiltIn},
                    SoundChange{"sound server stopped",
                                [](PrivatePulseServer &pulse) {
                                    pulse.pause();
                                    return true;
                                },
                                nothing,
                                {}},
                    SoundChange{"sound server gone",
                                [](PrivatePulseServer &pulse) {
                                    pulse.stop();
                                    return true;
                                },
                                nothing,
                                {}}),
    CaseName());

#include "support/callstack/CallStack.h"

#include "engine/sip/SipSoundDeviceManager.h"
#include "platform/PulseAudioClient.h"

#include "support/CaseName.h"
#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using namespace std::chrono_literals;

namespace {

using S = linphone::Call::State;

constexpr int kOurPort = 5071;
constexpr int kFarPort = 5072;
constexpr qint64 kLongestStallMs = 200;
// What the far end sends: its tone file.
constexpr double kFarTone = 440;

// Our speaker is the server's second output: the library falls back on its first.
QStringList devices()
{
    return {
        "load-module module-null-sink sink_name=other sink_properties=device.description=Other_Speaker",
        "load-module module-null-sink sink_name=ours sink_properties=device.description=Our_Speaker",
        "load-module module-sine-source source_name=ourtone frequency=1000",
        "set-default-sink other",
        "set-default-source ourtone",
    };
}

// What goes wrong with the sound server while a call's audio starts, and how it comes back.
struct ServerTrouble {
    const char *what;
    std::function<void(PrivatePulseServer &)> begin;
    std::function<bool(PrivatePulseServer &)> end;
    QString line; // logged once
    bool nextCallHeard;
};

void PrintTo(const ServerTrouble &trouble, std::ostream *out)
{
    *out << trouble.what;
}

// Our call stack on a core whose audio goes through the private PulseAudio (its microphone a
// 1000 Hz source, its speaker a null sink recorded from its monitor), handed over by the program's
// sound devices and PulseAudio client; the far end is a second core sending a 440 Hz tone from a file.
// The sound server hangs or goes while a call's audio starts, stops or restarts: every step
// returns at once, the event loop keeps turning, and the call goes on at both ends.
class CallStackSoundServerTest : public testing::TestWithParam<ServerTrouble> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        pulse_.setConnectTimeout(5s); // a loaded machine may take a while to answer
        pulse_.setReconnectInterval(50ms);
        ASSERT_TRUE(pulse_.connectToServer());
        ours_.emplace(QStringLiteral("alice"), kOurPort, kFarPort);
        far_.emplace(QStringLiteral("bob"), kFarPort, kOurPort);
        ASSERT_TRUE(ours_->useSoundCard("Sine source at 1000 Hz", "Our_Speaker"));
        far_->core()->addListener(peer_);
        devices_.sipCoreStarted(ours_->core());
        ASSERT_TRUE(devices_.useSoundDevices({"ourtone", "Sine source at 1000 Hz"}, {"ours", "Our_Speaker"}));
        stack_.emplace(ours_->core(), far_->domain());
        stack_->sip.setCallAudio(&devices_);
    }

    void TearDown() override
    {
        stack_.reset();
        devices_.sipCoreStopping();
        server_.resume();
    }

    // The far end calls us; we hear it ring.
    MRXCallPtr incomingCall()
    {
        if (!far_->core()->invite(QStringLiteral("sip:alice@%1").arg(ours_->domain()).toStdString())
            || !stack_->events.waitForCount(QStringLiteral("incoming"), ++incomingCalls_))
            return nullptr;
        return stack_->calls.currentCall();
    }

    bool bothEndsRunning()
    {
        const auto ourCall = ours_->core()->getCurrentCall();
        return ourCall && ourCall->getState() == S::StreamsRunning && peer_->lastCall
            && peer_->lastCall->getState() == S::StreamsRunning;
    }

    bool farEndReaches(S state)
    {
        return QTest::qWaitFor([&] { return peer_->lastCall && peer_->lastCall->getState() == state; }, 10000);
    }

    TempDataFolder data_;
    PrivatePulseServer server_{devices()};
    PulseAudioClient pulse_;
    SipSoundDeviceManager devices_{pulse_};
    std::optional<LoopbackSipCore> ours_;
    std::optional<LoopbackSipCore> far_;
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
    std::optional<CallStack> stack_;
    int incomingCalls_ = 0;
};

} // namespace

TEST_P(CallStackSoundServerTest, AnIncomingCallIsAnsweredHeldResumedAndEndedAndTheNextOneIsHeard)
{
    const MRXCallPtr call = incomingCall();
    ASSERT_TRUE(call);
    LogCapture log;
    GetParam().begin(server_);
    EventLoopWatch watch;

    call->answerCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bothEndsRunning(); }, 10000)) << "connected at both ends";
    ASSERT_TRUE(call->toggleHold());
    ASSERT_TRUE(farEndReaches(S::PausedByRemote)) << "held";
    ASSERT_TRUE(call->toggleHold());
    ASSERT_TRUE(farEndReaches(S::StreamsRunning)) << "resumed";
    call->hangUp();
    ASSERT_TRUE(farEndReaches(S::Released)) << "the far end hears the hang-up";
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs) << "the event loop's longest stall";
    std::cout << "longest stall of the event loop through the answer, hold, resume and hang-up (" << GetParam().what
              << "): " << watch.longestStallMs() << " ms\n";
    EXPECT_EQ(log.lines().filter(GetParam().line).size(), 1) << "one line says why the call is silent";

    ASSERT_TRUE(GetParam().end(server_));
    MonitorRecorder ourSpeaker(QStringLiteral("ours"));
    ASSERT_TRUE(ourSpeaker.start());
    const MRXCallPtr next = incomingCall();
    ASSERT_TRUE(next);
    next->answerCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bothEndsRunning(); }, 10000)) << "the next call connects";
    if (GetParam().nextCallHeard) {
        EXPECT_TRUE(ourSpeaker.waitForTone(kFarTone)) << "the next call is heard on our speaker";
    }
    next->hangUp();
    EXPECT_TRUE(farEndReaches(S::Released));
}

TEST_P(CallStackSoundServerTest, ADialledCallConnectsWhenTheFarEndAnswersAndEnds)
{
    const MRXCallPtr call = stack_->calls.makeCall(QStringLiteral("bob"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(farEndReaches(S::IncomingReceived));
    ASSERT_TRUE(stack_->events.waitForState(call->callId, 3)) << "ringing";
    GetParam().begin(server_);
    EventLoopWatch watch;

    peer_->lastCall->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bothEndsRunning(); }, 10000)) << "connected at both ends";
    call->hangUp();
    ASSERT_TRUE(farEndReaches(S::Released)) << "the far end hears the hang-up";
    ASSERT_TRUE(watch.waitForTick());
    EXPECT_LT(watch.longestStallMs(), kLongestStallMs) << "the event loop's longest stall";
    std::cout << "longest stall of the event loop through the connect and hang-up (" << GetParam().what
              << "): " << watch.longestStallMs() << " ms\n";
}

// A server that went away and came back is never reached again by the SIP library's own
// connection: the next call connects without sound devices instead of crashing in the library.
INSTANTIATE_TEST_SUITE_P(Table, CallStackSoundServerTest,
                         testing::Values(ServerTrouble{"stopped server", &PrivatePulseServer::pause,
                                                       [](PrivatePulseServer &server) {
                                                           server.resume();
                                                           return true;
                                                       },
                                                       QStringLiteral("The sound server does not answer"), true},
                                         ServerTrouble{"absent server", &PrivatePulseServer::stop,
                                                       &PrivatePulseServer::start,
                                                       QStringLiteral("the SIP library cannot reach it again"), false}),
                         CaseName());

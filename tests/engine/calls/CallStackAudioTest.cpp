/*
 * Places a real call between two loopback SIP cores whose audio runs through a private PulseAudio
 * server. Each end's microphone is a sine source and its speaker a sink recorded through a
 * MonitorRecorder. It checks that each end hears the other's tone and that muting silences only
 * what the far end hears. SetUp must start the server before the cores pick their sound cards, and
 * the far end's listener must be in place before any call is placed.
 */
#include "support/callstack/CallStack.h"

#include "support/TempDataFolder.h"
#include "support/audio/MonitorRecorder.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each tone matches the sine source that useSoundCard gives that end as its microphone.
constexpr double kOurTone = 1000;
constexpr double kFarTone = 440;

class CallStackAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        // The ports are swapped between the two cores, so each one's far port is the other's local
        // port.
        ours_.emplace(QStringLiteral("alice"), 5071, 5072);
        far_.emplace(QStringLiteral("bob"), 5072, 5071);
        ASSERT_TRUE(ours_->useSoundCard("Sine source at 1000 Hz", "Our_Speaker"));
        ASSERT_TRUE(far_->useSoundCard("Sine source at 440 Hz", "Far_Speaker"));
        // The peer answers incoming calls itself, so placeRunningCall needs no answer step.
        peer_->answerIncoming = true;
        far_->core()->addListener(peer_);
        stack_.emplace(ours_->core(), far_->domain());
        ASSERT_TRUE(ourSpeaker_.start() && farSpeaker_.start());
    }

    // Returns null when makeCall fails or when both ends do not reach StreamsRunning within 10 s.
    MRXCallPtr placeRunningCall()
    {
        const MRXCallPtr call = stack_->calls.makeCall(QStringLiteral("bob"));
        const auto running = [](const std::shared_ptr<linphone::Call> &sipCall) {
            return sipCall && sipCall->getState() == linphone::Call::State::StreamsRunning;
        };
        if (!call
            || !QTest::qWaitFor([&] { return running(ours_->core()->getCurrentCall()) && running(peer_->lastCall); },
                                10000))
            return nullptr;
        // Both tone sources are restarted once the streams run, before any tone is waited for.
        for (const char *source : {"ourtone", "fartone"})
            server_.restartSource(source);
        return call;
    }

    TempDataFolder data_;
    // Declared before the cores and the stack, so it is destroyed after them: the cores never
    // outlive their sound server.
    PrivatePulseServer server_{PrivatePulseServer::twoEndDevices()};
    // Optional so that the cores are built in SetUp, only after the server has started.
    std::optional<LoopbackSipCore> ours_;
    std::optional<LoopbackSipCore> far_;
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
    std::optional<CallStack> stack_;
    MonitorRecorder ourSpeaker_{"ours"};
    MonitorRecorder farSpeaker_{"far"};
};

TEST_F(CallStackAudioTest, AudioFlowsBothWaysAndMuteIsHeardAsSilence)
{
    const MRXCallPtr call = placeRunningCall();
    ASSERT_TRUE(call);
    EXPECT_TRUE(farSpeaker_.waitForTone(kOurTone)) << "our microphone at the far end";
    EXPECT_TRUE(ourSpeaker_.waitForTone(kFarTone)) << "the far end's microphone here";

    // Mute sets muteState 1 and silences the far speaker, while the far tone still reaches ours.
    ASSERT_TRUE(call->toggleMute());
    EXPECT_EQ(call->muteState, 1);
    EXPECT_TRUE(farSpeaker_.waitForSilence());
    EXPECT_TRUE(ourSpeaker_.waitForTone(kFarTone)) << "muting our microphone leaves our speaker alone";

    // A second toggle returns muteState to 0, and our tone is heard again at the far end.
    ASSERT_TRUE(call->toggleMute());
    EXPECT_EQ(call->muteState, 0);
    EXPECT_TRUE(farSpeaker_.waitForTone(kOurTone));
}

} // namespace

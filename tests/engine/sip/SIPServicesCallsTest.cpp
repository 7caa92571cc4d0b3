/*
 * Runs the call layer against a second, plain library core on loopback that plays the far end and
 * also stands in for the proxy. A listener on that core records its call states, received digits
 * and last call, so tests can accept, terminate, re-INVITE or transfer from the far side.
 * Meanwhile a recording delegate collects what the layer reports. Tests cover the order and thread
 * of state reports, media control, statistics, and hold and resume sequencing. They also cover how
 * the layer treats unknown ids, ended calls, missing addresses or accounts, library-started calls
 * and a stopping core.
 */
#include "engine/sip/SIPServicesCalls.h"

#include "support/LogCapture.h"
#include "support/TempDataFolder.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/sipcalls/RecordingCallDelegate.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = linphone::Call::State;

// Our call layer on one core, a plain second core as the far end, calling each other on loopback.
class CallsBetweenTwoCores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener is attached before any call so peer_ sees every state from the first INVITE
        // on.
        far_.core()->addListener(peer_);
        calls_.setDomain(far_.domain());
        // The far end stands in for the proxy.
        calls_.setOutboundProxy(OutboundProxySource(QStringLiteral("127.0.0.1"), far_.port()));
        calls_.setDelegate(&events_);
        calls_.sipCoreStarted(ours_.core());
    }

    // An outgoing call to the far end, answered there once it rings.
    int placeAnsweredCall()
    {
        const auto info = calls_.makeCall(QStringLiteral("bob"));
        if (!info)
            return -1;
        const int callId = info->value(QStringLiteral("CallId")).toInt();
        // Accepts only once the far end holds the INVITE, then waits for our state 5; -1 on any
        // timeout.
        if (!QTest::qWaitFor([&] { return peer_->hasState(S::IncomingReceived); }, 10000))
            return -1;
        peer_->lastCall->accept();
        return events_.waitForState(callId, 5) ? callId : -1;
    }

    // A call from the far end to us; our id for it once it is reported.
    int receiveCall()
    {
        // The far end invites our core's address directly; the layer's id for the call is read
        // from the first incoming event.
        far_.core()->invite(QStringLiteral("sip:alice@%1").arg(ours_.domain()).toStdString());
        if (!events_.waitForCount(QStringLiteral("incoming"), 1))
            return -1;
        return events_.lastOf(QStringLiteral("incoming"))->info.value(QStringLiteral("CallId")).toInt();
    }

    // A call whose statistics come back empty is one the layer no longer tracks; tests take this
    // as proof it was forgotten.
    bool waitUntilForgotten(int callId)
    {
        return QTest::qWaitFor([&] { return !calls_.getCallStatisticsForCall(callId); }, 10000);
    }

    TempDataFolder data_;
    LogCapture log_;
    // Each core's second port is the other's first, so the two reach each other on loopback.
    LoopbackSipCore ours_{QStringLiteral("alice"), 5071, 5072};
    LoopbackSipCore far_{QStringLiteral("bob"), 5072, 5071};
    // Held as a shared pointer, the form addListener takes.
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
    RecordingCallDelegate events_;
    SIPServicesCalls calls_;
};

TEST_F(CallsBetweenTwoCores, OutgoingCallReportsEachStateOnceInOrderOnTheGuiThread)
{
    const auto info = calls_.makeCall(QStringLiteral("bob"));
    ASSERT_TRUE(info);
    // An empty event list right after makeCall shows state reports arrive later, not from inside
    // makeCall.
    EXPECT_TRUE(events_.events.isEmpty()) << "makeCall returns before its first state event";
    const int callId = info->value(QStringLiteral("CallId")).toInt();
    // The returned map has ten keys and already reports state 1 as CALLING, with both URIs built
    // from each core's domain.
    EXPECT_EQ(info->value(QStringLiteral("CallState")).toInt(), 1);
    EXPECT_EQ(info->value(QStringLiteral("StateText")).toString(), QLatin1String("CALLING"));
    EXPECT_EQ(info->value(QStringLiteral("RemoteURI")).toString(), QStringLiteral("sip:bob@%1").arg(far_.domain()));
    EXPECT_EQ(info->value(QStringLiteral("LocalURI")).toString(), QStringLiteral("sip:alice@%1").arg(ours_.domain()));
    EXPECT_FALSE(info->value(QStringLiteral("CallIdString")).toString().isEmpty());
    EXPECT_EQ(info->size(), 10);

    ASSERT_TRUE(events_.waitForState(callId, 3));
    EXPECT_EQ(events_.stateEvent(callId, 3)->info.value(QStringLiteral("StateText")).toString(),
              QLatin1String("EARLY"));
    peer_->lastCall->accept();
    ASSERT_TRUE(events_.waitForState(callId, 5));
    calls_.hangUpCall(callId);
    ASSERT_TRUE(events_.waitForState(callId, 6));
    ASSERT_TRUE(waitUntilForgotten(callId));

    // Each state reported once and in this order: 1 calling, 3 early once it rings, 5 after
    // accept, 6 on hang up.
    EXPECT_EQ(events_.statesOf(callId), (QList<int>{1, 3, 5, 6}));
    const auto &ended = events_.stateEvent(callId, 6)->info;
    EXPECT_EQ(ended.value(QStringLiteral("StateText")).toString(), QLatin1String("DISCONNCTD"));
    EXPECT_EQ(ended.value(QStringLiteral("LastStatusCode")).toInt(), 200);
    EXPECT_EQ(ended.value(QStringLiteral("LastReason")).toString(), QLatin1String("Normal call clearing"));
    // Every delegate call must arrive on the GUI thread, whichever thread the library raised it
    // on.
    for (const auto &event : events_.events)
        EXPECT_TRUE(event.onGuiThread) << event.name.toStdString();
    EXPECT_TRUE(ours_.core()->getCallLogs().empty()) << "the library keeps no record of ended calls in memory";
}

TEST_F(CallsBetweenTwoCores, IncomingCallIsReportedAfterItsRingingAndEndsWhenTheFarEndHangsUp)
{
    const int callId = receiveCall();
    ASSERT_GE(callId, 0);
    const auto &incoming = events_.lastOf(QStringLiteral("incoming"))->info;
    EXPECT_EQ(incoming.value(QStringLiteral("CallState")).toInt(), 2);
    EXPECT_EQ(incoming.value(QStringLiteral("StateText")).toString(), QLatin1String("INCOMING"));
    EXPECT_TRUE(incoming.value(QStringLiteral("RemoteURI")).toString().contains(QStringLiteral("sip:bob@127.0.0.1")));
    // Answering waits until the far end has seen 180 Ringing; the states then run 2, 5, 6 with no
    // early state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::OutgoingRinging); }, 10000)) << "180 Ringing";

    calls_.answerCall(callId);
    ASSERT_TRUE(events_.waitForState(callId, 5));
    peer_->lastCall->terminate();
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_EQ(events_.stateEvent(callId, 6)->info.value(QStringLiteral("LastStatusCode")).toInt(), 200);
    EXPECT_EQ(events_.statesOf(callId), (QList<int>{2, 5, 6}));
    EXPECT_TRUE(waitUntilForgotten(callId));
}

TEST_F(CallsBetweenTwoCores, DeniedIncomingCallIsDeclinedWith603)
{
    const int callId = receiveCall();
    ASSERT_GE(callId, 0);
    calls_.denyCall(callId);
    // The far end may end in Error or End after the decline; either way its error info must carry
    // 603, and our end report the same code.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::Error) || peer_->hasState(S::End); }, 10000));
    EXPECT_EQ(peer_->lastCall->getErrorInfo()->getProtocolCode(), 603);
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_EQ(events_.stateEvent(callId, 6)->info.value(QStringLiteral("LastStatusCode")).toInt(), 603);
}

TEST_F(CallsBetweenTwoCores, DtmfDigitsReachTheFarEnd)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    // Key presses come faster than the library sends digits: the later ones wait their turn.
    calls_.sendDTMF(QStringLiteral("12"), callId);
    calls_.sendDTMF(QStringLiteral("#"), callId);
    calls_.sendDTMF(QStringLiteral("*9"), callId);
    // Digits from the three sendDTMF calls must all arrive, in call order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer_->digits == QLatin1String("12#*9"); }, 10000))
        << peer_->digits.toStdString();
}

TEST_F(CallsBetweenTwoCores, StatisticsCountThePacketsOfThePcmuStream)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    const auto packets = [&](const char *key) {
        const auto statistics = calls_.getCallStatisticsForCall(callId);
        return statistics ? statistics->value(QLatin1String(key)).toString().toLongLong() : -1;
    };
    // Baseline first, since packets may already have been sent; the wait then needs ten more sent
    // and more than ten received.
    const qint64 sentBefore = packets("TotalPacketsTx");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return packets("TotalPacketsTx") > sentBefore + 10 && packets("TotalPacketsRx") > 10; }, 10000));
    const auto statistics = calls_.getCallStatisticsForCall(callId);
    ASSERT_TRUE(statistics);
    // Thirteen keys, and byte totals come as text ending in KB, not as plain numbers.
    EXPECT_EQ(statistics->size(), 13);
    EXPECT_EQ(statistics->value(QStringLiteral("CodecName")).toString(), QLatin1String("PCMU"));
    EXPECT_TRUE(statistics->value(QStringLiteral("TotalBytesTx")).toString().endsWith(QLatin1String("KB")));
}

TEST_F(CallsBetweenTwoCores, HoldResumeAndMuteSurviveTheFarEndsReInvite)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ours_.core()->getCurrentCall()->getState() == S::StreamsRunning; }, 10000));

    // The resume waits for the hold's re-INVITE to finish instead of colliding with it.
    EXPECT_TRUE(calls_.holdCall(callId));
    EXPECT_TRUE(calls_.unholdCall(callId));
    // The far end must first see PausedByRemote, then both sides settle at StreamsRunning, showing
    // the resume followed the hold.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->hasState(S::PausedByRemote); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return peer_->states.last() == S::StreamsRunning
                && ours_.core()->getCurrentCall()->getState() == S::StreamsRunning;
        },
        10000));

    // Mute is set before the far end's own re-INVITE; clearing peer states lets the wait see only
    // that update's StreamsRunning, after which the microphone must still be muted.
    EXPECT_TRUE(calls_.muteCall(callId));
    peer_->states.clear();
    peer_->lastCall->update(far_.core()->createCallParams(peer_->lastCall));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->states.contains(S::StreamsRunning); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ours_.core()->getCurrentCall()->getState() == S::StreamsRunning; }, 10000));
    EXPECT_TRUE(ours_.core()->getCurrentCall()->getMicrophoneMuted());
    EXPECT_TRUE(calls_.unmuteCall(callId));
    EXPECT_FALSE(ours_.core()->getCurrentCall()->getMicrophoneMuted());
    EXPECT_EQ(events_.statesOf(callId), (QList<int>{1, 3, 5})) << "re-INVITEs give no state event";
    // Media events, unlike state events, do follow the hold, resume and re-INVITE: at least three
    // of them.
    EXPECT_GE(events_.count(QStringLiteral("media")), 3);
}

TEST_F(CallsBetweenTwoCores, HoldAndResumeOfAnEndingOrEndedCallAnswerNo)
{
    struct Case {
        const char *name;
        bool farEndHangsUp;
    };
    // Both cases share one fixture, so peer states are cleared at the end of each pass to keep the
    // PausedByRemote check from seeing the earlier call.
    for (const Case c : {Case{"hung up here", false}, Case{"ended by the far end", true}}) {
        SCOPED_TRACE(c.name);
        const int callId = placeAnsweredCall();
        ASSERT_GE(callId, 0);
        if (c.farEndHangsUp) {
            peer_->lastCall->terminate();
            ASSERT_TRUE(events_.waitForState(callId, 6));
        } else {
            calls_.hangUpCall(callId);
        }
        // Right after hangUpCall, before the end report, hold and unhold already answer false;
        // after state 6 hold still does.
        EXPECT_FALSE(calls_.holdCall(callId));
        EXPECT_FALSE(calls_.unholdCall(callId));
        ASSERT_TRUE(events_.waitForState(callId, 6));
        EXPECT_FALSE(calls_.holdCall(callId));
        ASSERT_TRUE(waitUntilForgotten(callId));
        EXPECT_FALSE(peer_->hasState(S::PausedByRemote)) << "no re-INVITE went out";
        peer_->states.clear();
    }
}

TEST_F(CallsBetweenTwoCores, ACallTheLibraryStartsByItselfIsHungUpUnreported)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ours_.core()->getCurrentCall()->getState() == S::StreamsRunning; }, 10000));
    // Every event after this index must belong to the original call.
    const int eventsBefore = events_.events.size();

    // The far end transfers us: the library follows the REFER with a call of its own.
    peer_->states.clear();
    const QString target = QStringLiteral("sip:carol@%1").arg(far_.domain());
    peer_->lastCall->transferTo(linphone::Factory::get()->createAddress(target.toStdString()));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log_.contains(QStringLiteral("Hanging up a call the SIP library started")); }, 10000));
    // At most the original call remains once the library's own call is hung up; processEvents then
    // delivers queued reports, so a stray one for that call fails the loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ours_.core()->getCallsNb() <= 1; }, 10000));
    QCoreApplication::processEvents();
    for (int i = eventsBefore; i < events_.events.size(); ++i)
        EXPECT_EQ(events_.events[i].info.value(QStringLiteral("CallId")).toInt(), callId)
            << events_.events[i].name.toStdString();
}

TEST_F(CallsBetweenTwoCores, MuteNeedsTheCallsAudio)
{
    const auto info = calls_.makeCall(QStringLiteral("bob"));
    ASSERT_TRUE(info);
    // Right after makeCall the call has no audio stream yet, so mute fails and logs why.
    EXPECT_FALSE(calls_.muteCall(info->value(QStringLiteral("CallId")).toInt()));
    EXPECT_TRUE(log_.contains(QStringLiteral("Failed to mute call, As no Audiomedia was found")));
}

TEST_F(CallsBetweenTwoCores, StoppedMediaKeepsAMutedMicrophoneMuted)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    const auto call = ours_.core()->getCurrentCall();
    // Stopping media mutes speaker and microphone and starting unmutes both, but a mute set by
    // muteCall survives a stop and start.
    calls_.stopTransmittingMediaForCall(callId);
    EXPECT_TRUE(call->getSpeakerMuted());
    EXPECT_TRUE(call->getMicrophoneMuted());
    calls_.startTransmittingMediaForCall(callId);
    EXPECT_FALSE(call->getSpeakerMuted());
    EXPECT_FALSE(call->getMicrophoneMuted());

    ASSERT_TRUE(calls_.muteCall(callId));
    calls_.stopTransmittingMediaForCall(callId);
    calls_.startTransmittingMediaForCall(callId);
    EXPECT_TRUE(call->getMicrophoneMuted());
}

TEST_F(CallsBetweenTwoCores, MediaOfACallBeingHungUpIsLeftAlone)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    // Media calls after hangUpCall find no media streams and only log it; the call still ends and
    // is forgotten.
    calls_.hangUpCall(callId);
    calls_.stopTransmittingMediaForCall(callId);
    calls_.startTransmittingMediaForCall(callId);
    EXPECT_TRUE(log_.contains(QStringLiteral("stopTransmittingMedia failed : Media count : 0")));
    EXPECT_TRUE(log_.contains(QStringLiteral("startTransmittingMedia failed : Media count : 0")));
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_TRUE(waitUntilForgotten(callId));
}

TEST_F(CallsBetweenTwoCores, UnknownCallIdsDoNothing)
{
    // An id with no call behind it: queries answer false or nothing, mute paths log that the call
    // was not found, hold paths log nothing mentioning hold, and no event or call results.
    const int unknown = 4711;
    EXPECT_FALSE(calls_.holdCall(unknown));
    EXPECT_FALSE(calls_.unholdCall(unknown));
    EXPECT_FALSE(log_.contains(QStringLiteral("hold")));
    EXPECT_FALSE(calls_.muteCall(unknown));
    EXPECT_TRUE(log_.contains(QStringLiteral("Failed to mute call, As call was not found")));
    EXPECT_FALSE(calls_.unmuteCall(unknown));
    EXPECT_TRUE(log_.contains(QStringLiteral("Failed to unmute call, As call was not found")));
    EXPECT_FALSE(calls_.getCallStatisticsForCall(unknown));
    calls_.answerCall(unknown);
    calls_.hangUpCall(unknown);
    calls_.denyCall(unknown);
    calls_.sendDTMF(QStringLiteral("1"), unknown);
    calls_.transferUnattendedForCall(unknown, QStringLiteral("1002"));
    calls_.stopTransmittingMediaForCall(unknown);
    calls_.startTransmittingMediaForCall(unknown);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events_.events.isEmpty());
    EXPECT_EQ(ours_.core()->getCallsNb(), 0);
}

TEST_F(CallsBetweenTwoCores, NumberWithoutAddressOrCoreWithoutAccountPlacesNoCall)
{
    // Three refusals: an empty number, an empty domain, and a core whose accounts were cleared;
    // none creates a call or an event.
    EXPECT_FALSE(calls_.makeCall(QString()));
    calls_.setDomain(QString());
    EXPECT_FALSE(calls_.makeCall(QStringLiteral("bob")));
    EXPECT_EQ(ours_.core()->getCallsNb(), 0);
    ours_.core()->clearAccounts();
    calls_.setDomain(far_.domain());
    EXPECT_FALSE(calls_.makeCall(QStringLiteral("bob")));
    EXPECT_EQ(ours_.core()->getCallsNb(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events_.events.isEmpty());
}

TEST_F(CallsBetweenTwoCores, TransferTargetWithoutDigitsFailsWithoutRequest)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    // A target with no digits fails through transferFailed in the layer's own error domain, and
    // the far end's call has no Refer-To, so no REFER went out.
    calls_.transferUnattendedForCall(callId, QStringLiteral("sales@elsewhere"));
    ASSERT_TRUE(events_.waitForCount(QStringLiteral("transferFailed"), 1));
    EXPECT_EQ(events_.lastOf(QStringLiteral("transferFailed"))->error.domain, QLatin1String("com.telvooffice.sip"));
    EXPECT_FALSE(peer_->lastCall->getReferTo().size() > 0);
}

TEST_F(CallsBetweenTwoCores, CoreGoingAwayEndsItsCalls)
{
    const int callId = placeAnsweredCall();
    ASSERT_GE(callId, 0);
    // Stopping the core reports state 6 once for the live call and drops it from the layer.
    calls_.sipCoreStopping();
    ASSERT_TRUE(events_.waitForState(callId, 6));
    EXPECT_EQ(events_.statesOf(callId).count(6), 1);
    EXPECT_FALSE(calls_.getCallStatisticsForCall(callId));
}

} // namespace

/*
 * Checks the call model: how a far-end URI becomes a display name and extension, what an
 * MRXVoIPCall keeps when built from an MRXCall, how statistics samples extend its chart series,
 * and how hold, mute and hang-up go through a CallManager. FakeSipCallOperations stands in for the
 * SIP layer and records each request as text such as "hold 3". The command tests share a fixture
 * that places call 3 through the manager and then clears the recorded requests, so each case sees
 * only the requests it causes. A call with no manager refuses commands and logs the call's id.
 */
#include "FakeSipCallOperations.h"

#include "base/StringTable.h"
#include "engine/calls/CallManager.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/MRXVoIPCall.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QString unknown()
{
    // The expected text for a missing name or extension; the first test asserts it differs from
    // its key, so those cases cannot pass by echoing the key.
    return StringTable::text(QStringLiteral("unknown"));
}

// Only the far-end URI is set, since that is the one field the display getters read.
MRXCall callFrom(const QString &farEndURI)
{
    MRXCall call;
    call.farEndURI = farEndURI;
    return call;
}

class CallCommandsTest : public ::testing::Test {
protected:
    CallCommandsTest()
    {
        // The fake hands back call 3 when a call is placed, which is why the expected requests end
        // in " 3".
        sip.placement = callInfo(3, 5);
        call = manager.makeCall(QStringLiteral("1001"));
        // Drops the placement's own request so each test compares only what it sent.
        sip.requests.clear();
    }

    FakeSipCallOperations sip;
    // Members are built in declaration order, so sip must come before statistics and manager,
    // which are built from it.
    CallStatisticsManager statistics{sip};
    CallManager manager{sip, statistics};
    MRXCallPtr call;
};

} // namespace

TEST(CallModel, DisplayNameAndExtensionOfTheFarEnd)
{
    ASSERT_NE(unknown(), "unknown");
    struct Case {
        QString farEndURI;
        QString name;
        QString extension;
    };
    // The name keeps a trailing space and loses its quotes. A URI without a display name, or with
    // an empty quoted one, gives unknown(). The extension is whatever follows the last "sip:" up
    // to "@": "sip:sip:1002@" gives "1002", "<sip:1001>" with no "@" gives "1001>", and an empty
    // user part gives unknown(). Markup inside the name is kept as it is.
    const Case cases[] = {
        {"\"Alice\" <sip:1001@realm.example>", "Alice ", "1001"},
        {"Bob <sip:sip:1002@realm.example;transport=tcp>", "Bob ", "1002"},
        {"sip:1001@realm.example", unknown(), "1001"},
        {"<sip:1001>", unknown(), "1001>"},
        {"\"\"<sip:1003@realm.example>", unknown(), "1003"},
        {"\"Carol\" <>", "Carol ", ">"},
        {"\"Dave\" <sip:@realm.example>", "Dave ", unknown()},
        {"\"<img src=/dev/zero>\" <sip:1004@realm.example>", "<img src=/dev/zero> ", "1004"},
        {"\"a < b\" <sip:1005@realm.example>", "a < b ", "1005"},
        {"", unknown(), unknown()},
    };
    for (const Case &c : cases) {
        const MRXCall call = callFrom(c.farEndURI);
        EXPECT_EQ(call.getDisplayName(), c.name) << c.farEndURI.toStdString();
        EXPECT_EQ(call.getDisplayExtension(), c.extension) << c.farEndURI.toStdString();
    }
}

TEST(CallModel, NoFarEndGivesNothing)
{
    // A default call has a null far-end URI, and both getters then give a null string, not
    // unknown() as for an empty URI.
    const MRXCall call;
    EXPECT_TRUE(call.getDisplayName().isNull());
    EXPECT_TRUE(call.getDisplayExtension().isNull());
}

TEST(CallModel, VoIPCallCopiesTheCallButStartsWithItsOwnHoldAndMute)
{
    MRXCall source = callFrom(QStringLiteral("\"Alice\" <sip:1001@realm.example>"));
    source.callId = QStringLiteral("3");
    source.callIdString = QStringLiteral("abc@host");
    source.state = 5;
    source.stateText = QStringLiteral("CONFIRMED");
    source.causeStatusCode = 200;
    source.causeReason = QStringLiteral("OK");
    source.holdState = 1;
    source.muteState = 2;

    // Identity, state and cause fields are copied. The hold and mute states start again at 0. The
    // flags come from the source: holdState 1 gives isCallHold true, while muteState 2 gives
    // isCallMute false.
    const MRXVoIPCall call(source);
    EXPECT_EQ(call.callId, "3");
    EXPECT_EQ(call.farEndURI, source.farEndURI);
    EXPECT_EQ(call.callIdString, "abc@host");
    EXPECT_EQ(call.state, 5);
    EXPECT_EQ(call.stateText, "CONFIRMED");
    EXPECT_EQ(call.causeStatusCode, 200);
    EXPECT_EQ(call.causeReason, "OK");
    EXPECT_TRUE(call.isCallHold);
    EXPECT_FALSE(call.isCallMute);
    EXPECT_EQ(call.holdState, 0);
    EXPECT_EQ(call.muteState, 0);
    EXPECT_TRUE(call.statsDatasets.isEmpty());
}

TEST(CallModel, SamplesGrowOneValuePerSeries)
{
    LogCapture log;
    MRXVoIPCall call{MRXCall()};
    MRXCallStatistics first(CallStatisticsDictionary{{QStringLiteral("JitterRx"), QStringLiteral("12")},
                                                     {QStringLiteral("TotalPacketsRx"), QStringLiteral("90")},
                                                     {QStringLiteral("PacketLostRx"), QStringLiteral("10")}});
    // The first series is the window loss, 10 lost of 90 + 10 packets = 10%. The second is the
    // jitter, 12. lastPacketLoss is PacketLostRx truncated to an int.
    call.updateDataSets(first);
    EXPECT_EQ(call.statsDatasets, (QList<QList<float>>{{10.0f}, {12.0f}}));
    EXPECT_EQ(call.lastPacketLoss, 10);
    EXPECT_TRUE(log.contains("PacketsLostForChart : 10.00"));

    MRXCallStatistics second = first;
    second.sampledAveragePacketsLostDuringRx = QStringLiteral("100");
    // A non-number jitter enters the series as 0, and the loss series takes the sampled text as
    // given (100).
    second.sampledAverageJitterRx = QStringLiteral("not a number");
    second.packetsLostDuringRx = QStringLiteral("17.9");
    call.updateDataSets(second);
    EXPECT_EQ(call.statsDatasets, (QList<QList<float>>{{10.0f, 100.0f}, {12.0f, 0.0f}}));
    // "17.9" truncates to 17, and the call keeps the latest record, text unchanged.
    EXPECT_EQ(call.lastPacketLoss, 17);
    EXPECT_EQ(call.callStatistics->packetsLostDuringRx, "17.9");

    MRXCallStatistics huge = first;
    huge.packetsLostDuringRx = QStringLiteral("1e39");
    call.updateDataSets(huge);
    // A loss too large for an int saturates at the int maximum instead of overflowing.
    EXPECT_EQ(call.lastPacketLoss, std::numeric_limits<int>::max());
}

TEST_F(CallCommandsTest, ToggleFlipsOnlyWhatTheSipLayerDid)
{
    struct Case {
        const char *name;
        bool (MRXCall::*toggle)();
        qint64 MRXCall::*state;
        qint64 before;
        bool succeeds;
        const char *request;
        qint64 after;
    };
    // Each case sets the state, toggles through the member pointers and checks both the returned
    // success and the request sent. Success flips 0 to 1. Any nonzero state sends the un- request
    // and lands on 0 (7 becomes 0). A refused request is still recorded but leaves the state as it
    // was.
    const Case cases[] = {
        {"hold", &MRXCall::toggleHold, &MRXCall::holdState, 0, true, "hold 3", 1},
        {"unhold", &MRXCall::toggleHold, &MRXCall::holdState, 1, true, "unhold 3", 0},
        {"failed hold", &MRXCall::toggleHold, &MRXCall::holdState, 0, false, "hold 3", 0},
        {"unhold from any other state", &MRXCall::toggleHold, &MRXCall::holdState, 7, true, "unhold 3", 0},
        {"mute", &MRXCall::toggleMute, &MRXCall::muteState, 0, true, "mute 3", 1},
        {"unmute", &MRXCall::toggleMute, &MRXCall::muteState, 1, true, "unmute 3", 0},
        {"failed unmute", &MRXCall::toggleMute, &MRXCall::muteState, 1, false, "unmute 3", 1},
    };
    for (const Case &c : cases) {
        sip.requests.clear();
        sip.succeeds = c.succeeds;
        (*call).*c.state = c.before;
        EXPECT_EQ(((*call).*c.toggle)(), c.succeeds) << c.name;
        EXPECT_EQ((*call).*c.state, c.after) << c.name;
        EXPECT_EQ(sip.requests, QStringList{c.request}) << c.name;
    }
}

TEST_F(CallCommandsTest, VoIPCallSendsItsCommandsThroughTheSameManager)
{
    // The copy sends its commands through the manager of the call it was built from: hang-up also
    // stops the media and clears the manager's current call.
    MRXVoIPCall voipCall(*call);
    EXPECT_TRUE(voipCall.toggleMute());
    voipCall.hangUp();
    EXPECT_EQ(sip.requests, (QStringList{"mute 3", "hangUp 3", "stopMedia 3"}));
    EXPECT_EQ(manager.currentCall(), nullptr);
}

TEST(CallModel, CallWithoutManagerRefusesCommands)
{
    LogCapture log;
    MRXCall call;
    call.callId = QStringLiteral("4");
    // With no manager, toggling returns false and hangUp changes nothing, each logging the call
    // id.
    EXPECT_FALSE(call.toggleHold());
    call.hangUp();
    EXPECT_EQ(call.holdState, 0);
    EXPECT_TRUE(log.contains("No call manager for call 4"));
}

/*
 * Tests the number parsing and formatting helpers used by call statistics, MRXCallStatistics
 * records built from a SIP statistics dictionary, and CallStatisticsManager's poll. A record opens
 * a window at a call time that is a multiple of five and closes it at the next one, giving loss
 * and mean jitter over the window. The manager tests drive the poll by hand: tick sets what the
 * fake SIP layer returns and fires one timer tick. A recording delegate turns each report into a
 * line, so whole sequences of reports can be compared at once. A last test lets the manager's own
 * timer run.
 */
#include "FakeSipCallOperations.h"

#include "base/ByteCountFormatter.h"
#include "base/NumericText.h"
#include "engine/calls/CallStatisticsManager.h"
#include "engine/calls/CallStatisticsProtocol.h"
#include "engine/calls/MRXCallStatistics.h"
#include "support/LogCapture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include <limits>

namespace {

// Sent counters follow the call time at 50 packets and 8600 bytes a second, and received bytes are
// 172 per packet. At 65 s this gives 3250 packets and 559000 bytes, shown as "546 KB".
CallStatisticsDictionary statisticsAt(int callTime, int receivedPackets, int lostPackets = 0, int jitterMs = 2)
{
    return {{QStringLiteral("TotalPacketsTx"), QString::number(50 * callTime)},
            {QStringLiteral("TotalBytesTx"), ByteCountFormatter::stringFromByteCount(8600LL * callTime)},
            {QStringLiteral("PacketLostTx"), QStringLiteral("0")},
            {QStringLiteral("PacketDiscardedTx"), QStringLiteral("0")},
            {QStringLiteral("JitterTx"), QStringLiteral("1")},
            {QStringLiteral("TotalPacketsRx"), QString::number(receivedPackets)},
            {QStringLiteral("TotalBytesRx"), ByteCountFormatter::stringFromByteCount(172LL * receivedPackets)},
            {QStringLiteral("PacketLostRx"), QString::number(lostPackets)},
            {QStringLiteral("PacketDiscardedRx"), QStringLiteral("0")},
            {QStringLiteral("JitterRx"), QString::number(jitterMs)},
            {QStringLiteral("CodecName"), QStringLiteral("PCMU")},
            {QStringLiteral("CallTime"), QString::number(callTime)},
            {QStringLiteral("RoundTripDelay"), QStringLiteral("3")}};
}

// "stats <call time> <window loss> <window jitter>" and "time <text>" per report.
class RecordingStatisticsDelegate : public CallStatisticsProtocol {
public:
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
        // Records the window loss and jitter as given, so the tests can compare the exact texts.
        events << QStringLiteral("stats %1 %2 %3")
                      .arg(statistics.callTime, statistics.sampledAveragePacketsLostDuringRx,
                           statistics.sampledAverageJitterRx);
        last = statistics;
    }
    void shouldUpdateCallTime(const QString &callTime) override { events << "time " + callTime; }

    QStringList events;
    std::optional<MRXCallStatistics> last;
};

class CallStatisticsManagerTest : public ::testing::Test {
protected:
    // The delegate is set before any tick, so the first report is not missed.
    CallStatisticsManagerTest() { manager.setCallStatisticsDelegate(&delegate); }

    // One poll that finds these statistics.
    void tick(const std::optional<CallStatisticsDictionary> &statistics)
    {
        sip.statistics = statistics;
        // One timer tick: the manager asks the fake for statistics and reports what it got.
        manager.shouldUpdateCallTimer();
    }

    FakeSipCallOperations sip;
    CallStatisticsManager manager{sip};
    RecordingStatisticsDelegate delegate;
};

} // namespace

TEST(StatisticsConversions, LeadingNumbersOfTexts)
{
    // intValue reads the leading number after spaces, allows a sign and stops at the first other
    // character. Text with no leading number gives 0, and out-of-range values clamp to the int
    // limits.
    const std::pair<const char *, int> integers[] = {{"12", 12},
                                                     {" 12 ms", 12},
                                                     {"12.9", 12},
                                                     {"-3", -3},
                                                     {"+4", 4},
                                                     {"abc", 0},
                                                     {"", 0},
                                                     {"ms 12", 0},
                                                     {"99999999999", std::numeric_limits<int>::max()},
                                                     {"-99999999999", std::numeric_limits<int>::min()}};
    for (const auto &[text, value] : integers)
        EXPECT_EQ(NumericText::intValue(QString::fromLatin1(text)), value) << text;
    const std::pair<const char *, float> floats[]
        = {{"12.5 ms", 12.5f}, {".5", 0.5f},  {"-5.26", -5.26f}, {"1e2", 100.0f},
           {"100", 100.0f},    {"abc", 0.0f}, {"", 0.0f}};
    for (const auto &[text, value] : floats)
        EXPECT_FLOAT_EQ(NumericText::floatValue(QString::fromLatin1(text)), value) << text;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Truncates toward zero: 12.9 gives 12 and -3.7 gives -3. Out-of-range values and infinity
    // clamp to the limits, and NaN gives 0.
    const std::pair<double, int> truncations[] = {{12.9, 12},
                                                  {-3.7, -3},
                                                  {1e19, std::numeric_limits<int>::max()},
                                                  {-1e19, std::numeric_limits<int>::min()},
                                                  {kInfinity, std::numeric_limits<int>::max()},
                                                  {std::nan(""), 0}};
    for (const auto &[number, value] : truncations)
        EXPECT_EQ(NumericText::truncatedInt(number), value) << number;
}

TEST(StatisticsConversions, ByteCountsIn1024BasedUnits)
{
    // 1024-based units: under 1024 bytes the count is written out, with a thousands separator. KB
    // is rounded to whole units, so 1536 gives "2 KB". Larger units keep up to two decimals:
    // 2415919104 / 1024³ gives "2.25 GB". Zero gives "Zero KB".
    const std::pair<qint64, const char *> cases[] = {{0, "Zero KB"},
                                                     {1, "1 byte"},
                                                     {512, "512 bytes"},
                                                     {1023, "1,023 bytes"},
                                                     {1024, "1 KB"},
                                                     {1536, "2 KB"},
                                                     {10240, "10 KB"},
                                                     {1048575, "1 MB"},
                                                     {1048576, "1 MB"},
                                                     {1572864, "1.5 MB"},
                                                     {1073741824, "1 GB"},
                                                     {2415919104, "2.25 GB"},
                                                     {1125899906842624, "1 PB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(ByteCountFormatter::stringFromByteCount(bytes), text) << bytes;
}

TEST(StatisticsConversions, CallTimeFormat)
{
    // mm:ss below an hour and hh:mm:ss from 3600 s. Hours do not wrap at a day: 90061 s gives
    // 25:01:01.
    const std::pair<int, const char *> cases[]
        = {{0, "00:00"},       {59, "00:59"},      {65, "01:05"},      {3599, "59:59"},
           {3600, "01:00:00"}, {3725, "01:02:05"}, {90061, "25:01:01"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(MRXCallStatistics::timeFormatted(seconds), text) << seconds;
}

TEST(StatisticsRecord, TakesTheDictionaryTextsWithUnits)
{
    // 65 s, 3000 received, 4 lost, 12 ms jitter. Jitter and delay gain " ms", and the jitter
    // samples begin with this update's 12. The chart loss is 4 / (3000 + 4) × 100 = 0.13.
    const MRXCallStatistics record(statisticsAt(65, 3000, 4, 12));
    EXPECT_EQ(record.totalPacketsTx, "3250");
    EXPECT_EQ(record.sizeOfPacketsTx, "546 KB");
    EXPECT_EQ(record.totalPacketsRx, "3000");
    EXPECT_EQ(record.packetsLostDuringRx, "4");
    EXPECT_EQ(record.jitterTx, "1 ms");
    EXPECT_EQ(record.jitterRx, "12 ms");
    EXPECT_EQ(record.roundTripDelay, "3 ms");
    EXPECT_EQ(record.callTime, "01:05");
    EXPECT_EQ(record.codecName, "PCMU");
    EXPECT_EQ(record.samplingJittervalues, QList<int>{12});
    EXPECT_EQ(record.description(),
              "TotalPacketsTx : 3250 \n TotalBytesTx : 546 KB \n PacketLostTx : 0 \n PacketDiscardedTx : 0 \n "
              "JitterTx : 1 ms \n TotalPacketsRx : 3000 \n TotalBytesRx : 504 KB \n PacketLostRx : 4 \n "
              "PacketDiscardedRx : 0 \n JitterRx : 12 ms \n CallTime : 01:05 \n CodecName : PCMU \n "
              "RoundTripDelay : 3 ms \n JitterForChart: 12 \n PacketsLostForChart : 0.13");
}

TEST(StatisticsRecord, AnEmptyDictionaryGivesEmptyTexts)
{
    // Texts are empty, but the call time still formats 0 as "00:00", and with nothing received the
    // window loss is "100".
    const MRXCallStatistics record(CallStatisticsDictionary{});
    EXPECT_TRUE(record.jitterRx.isEmpty());
    EXPECT_TRUE(record.codecName.isEmpty());
    EXPECT_EQ(record.callTime, "00:00");
    EXPECT_EQ(record.sampledAveragePacketsLostDuringRx, "100");
}

TEST(StatisticsRecord, WindowLossAndJitter)
{
    struct Case {
        const char *name;
        int receivedBefore, lostBefore, receivedNow, lostNow;
        QList<int> jitters; // one update each after the window opened
        const char *loss;
        const char *jitter;
    };
    // Loss is window lost / (window received + window lost) × 100. So 10 / (90 + 10) gives
    // "10.00", and -5 / (100 − 5) gives "-5.26". Nothing received, or a result of 100 or more (-20
    // / -10), gives "100". Jitter is the mean of the updates since the window opened: (1 + 2 + 4)
    // / 3.
    const Case cases[] = {
        {"90 received, 10 lost", 100, 0, 190, 10, {12, 13}, "10.00", "12.5"},
        {"nothing received", 100, 0, 100, 0, {12}, "100", "12"},
        {"lost but none received", 100, 0, 100, 5, {0}, "100", "0"},
        {"loss of 100 or more", 100, 30, 110, 10, {4, 4}, "100", "4"}, // -20 / -10
        {"counters reset", 100, 10, 200, 5, {1, 2, 4}, "-5.26", "2.3333333333333335"},
    };
    for (const Case &c : cases) {
        MRXCallStatistics record(statisticsAt(1, c.receivedBefore, c.lostBefore));
        // Opening at 0 drops the constructor's jitter sample, since the expected means count only
        // the later updates.
        ASSERT_TRUE(record.hasReachedSamplingThreasholdAtCallTime(0)) << c.name;
        for (const int jitter : c.jitters)
            record.updateCallStatistics(statisticsAt(2, c.receivedNow, c.lostNow, jitter));
        ASSERT_TRUE(record.hasReachedSamplingThreasholdAtCallTime(5)) << c.name;
        EXPECT_EQ(record.sampledAveragePacketsLostDuringRx, c.loss) << c.name;
        EXPECT_EQ(record.sampledAverageJitterRx, c.jitter) << c.name;
        // Closing stores the received total as the start of the next window and empties the jitter
        // samples.
        EXPECT_EQ(record.lastTotalPacketsRx, QString::number(c.receivedNow)) << c.name;
        EXPECT_TRUE(record.samplingJittervalues.isEmpty()) << c.name;
    }
}

TEST(StatisticsRecord, OnlyMultiplesOfFiveCloseAWindow)
{
    MRXCallStatistics record(statisticsAt(1, 50));
    // Call times that are not multiples of five, negative ones included, neither open nor close a
    // window and leave the stored total null.
    for (const int seconds : {1, 4, 6, 11, -3}) {
        EXPECT_FALSE(record.hasReachedSamplingThreasholdAtCallTime(seconds)) << seconds;
        EXPECT_TRUE(record.lastTotalPacketsRx.isNull()) << seconds;
    }
    EXPECT_TRUE(record.hasReachedSamplingThreasholdAtCallTime(0));
    EXPECT_TRUE(record.hasReachedSamplingThreasholdAtCallTime(10));
}

TEST_F(CallStatisticsManagerTest, TwelveSecondCallReportsEveryTickAndWindowsAtFiveAndTen)
{
    LogCapture log;
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    for (int second = 1; second <= 12; ++second)
        tick(statisticsAt(second, 50 * second, second >= 6 ? 5 : 0, second <= 5 ? 2 : 4));

    // The first tick reports statistics, then every tick reports its time, and statistics are
    // reported again only at 5 and 10 s.
    QStringList expected{"stats 00:01 0.00 2", "time 00:01"};
    for (int second = 2; second <= 12; ++second) {
        if (second == 5)
            expected << "stats 00:05 0.00 2";
        if (second == 10)
            expected << "stats 00:10 1.96 4"; // 250 received and 5 lost since 5 s
        expected << QStringLiteral("time 00:%1").arg(second, 2, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(delegate.events, expected);
    EXPECT_EQ(delegate.last->codecName, "PCMU");
    EXPECT_EQ(delegate.last->totalPacketsRx, "500");
    EXPECT_EQ(sip.requests.count("statistics 3"), 12);
    EXPECT_TRUE(log.contains("Started"));

    // The call is gone: the poll stops without a report.
    delegate.events.clear();
    // No statistics for the call means it is gone: the poll stops, drops its record and logs, with
    // no report.
    tick(std::nullopt);
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_FALSE(manager.isCapturing());
    EXPECT_FALSE(manager.callStatistics().has_value());
    EXPECT_TRUE(log.contains("Stopped"));
}

TEST_F(CallStatisticsManagerTest, FirstTickAtAWindowEdgeReportsTwice)
{
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    tick(statisticsAt(0, 0));
    // The first tick reports, and call time 0 also closes a window, so two reports come before the
    // time. 0 received gives "100".
    EXPECT_EQ(delegate.events, (QStringList{"stats 00:00 100 2", "stats 00:00 100 2", "time 00:00"}));
}

TEST_F(CallStatisticsManagerTest, RepeatedCallTimeClosesTwoWindowsAndSkippedOneNone)
{
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    for (const int second : {4, 5, 5, 9, 11})
        tick(statisticsAt(second, 50 * second));
    // 4 is the first tick. Each tick at 5 closes a window, 9 is no multiple of five, and the jump
    // from 9 to 11 skips 10.
    EXPECT_EQ(delegate.events.filter("stats").size(), 3); // the first tick, then 5 twice
}

TEST_F(CallStatisticsManagerTest, SecondStartKeepsTheFirstCall)
{
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    // A start while capturing is ignored, so the poll still asks for call 3.
    manager.startCapturingStatisticsForCall(QStringLiteral("4"));
    tick(statisticsAt(1, 50));
    EXPECT_EQ(manager.callId(), "3");
    EXPECT_EQ(sip.requests, QStringList{"statistics 3"});
}

TEST_F(CallStatisticsManagerTest, StopMakesItIdleAndANewStartOpensAFreshRecord)
{
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    tick(statisticsAt(1, 50));
    manager.stopCapturingStatisticsForCall(QStringLiteral("3"));
    EXPECT_FALSE(manager.isCapturing());
    // Stop clears the id as well as the capture.
    EXPECT_TRUE(manager.callId().isEmpty());

    delegate.events.clear();
    manager.startCapturingStatisticsForCall(QStringLiteral("5"));
    tick(statisticsAt(1, 50));
    // The new call's first report is again at 00:01 with "0.00", so nothing of call 3's record
    // carried over.
    EXPECT_EQ(delegate.events.first(), "stats 00:01 0.00 2");
    EXPECT_EQ(sip.requests.last(), "statistics 5");
}

TEST_F(CallStatisticsManagerTest, DelegateStoppingThePollEndsTheTick)
{
    struct StoppingDelegate : CallStatisticsProtocol {
        CallStatisticsManager *manager = nullptr;
        int reports = 0;
        void shouldUpdateCallStatistics(const MRXCallStatistics &) override
        {
            ++reports;
            manager->stopCapturingStatisticsForCall();
        }
    } stopping;
    stopping.manager = &manager;
    manager.setCallStatisticsDelegate(&stopping);
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    // At call time 0 this tick would report twice, but the delegate stops the poll in the first
    // report and the second never comes.
    tick(statisticsAt(0, 0));
    EXPECT_EQ(stopping.reports, 1);
    EXPECT_FALSE(manager.isCapturing());
}

TEST_F(CallStatisticsManagerTest, ANonNumberIdStopsThePoll)
{
    manager.startCapturingStatisticsForCall(QStringLiteral("-x"));
    tick(statisticsAt(1, 50));
    // An id that is not a number is never asked for; the poll stops instead.
    EXPECT_TRUE(sip.requests.isEmpty());
    EXPECT_FALSE(manager.isCapturing());
}

TEST(CallStatisticsTimer, PollsOnItsOwnAtTheGivenInterval)
{
    FakeSipCallOperations sip;
    sip.statistics = statisticsAt(1, 50);
    // A 5 ms interval, so the manager's own timer ticks several times within the wait.
    CallStatisticsManager manager(sip, std::chrono::milliseconds(5));
    RecordingStatisticsDelegate delegate;
    manager.setCallStatisticsDelegate(&delegate);
    manager.startCapturingStatisticsForCall(QStringLiteral("3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.events.filter("time").size() >= 3; }, 5000));
    // Stopped here so that the timer does not tick after the delegate is destroyed.
    manager.stopCapturingStatisticsForCall(QStringLiteral("3"));
}

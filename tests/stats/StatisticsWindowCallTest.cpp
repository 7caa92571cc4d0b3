#include "support/EventLoopWatch.h"
#include "support/TempDataFolder.h"
#include "support/callstack/CallStack.h"
#include "support/charts/BuiltChartPageModule.h"
#include "support/charts/ChartPageProbe.h"
#include "support/charts/EngineHelperProcesses.h"
#include "support/charts/ShownStatisticsWindow.h"
#include "support/peers/KamailioServer.h"
#include "support/screenshots/Screenshot.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"
#include "support/sipcalls/RtpGapWatch.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "stats/MRXStatisticsViewController.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/MRXStatisticsWindowController.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"

#include <linphone/core.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

#include <signal.h>

namespace {

// With 10 percent loss, the window's received-loss figure is expected between 10/3 (about 3.33)
// and 30.
constexpr float kFarEndLossPercent = 10;

// Stands in for the SIP facade between the call manager and the call-state manager, and keeps
// the call events for the test.
class FacadeStandIn : public CallManagerProtocol, public CallStatisticsProtocol {
public:
    // Holds references only; the fixture declares `stateManager_` and `events_` before this
    // member, so both outlive it.
    FacadeStandIn(MRXCallDelegate &delegate, CallEventRecorder &events)
        : delegate_(delegate)
        , events_(events)
    {
    }

    void didRecieveIncomingCall(const MRXCallPtr &call) override { delegate_.didRecieveIncomingCall(call); }
    // Records each state change before forwarding it, so `waitForState` sees every state the
    // delegate receives.
    void callStateChangedForCall(const MRXCallPtr &call) override
    {
        events_.callStateChangedForCall(call);
        delegate_.callStateChangedForCall(call);
    }
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
        delegate_.shouldUpdateCallStatistics(statistics);
    }

private:
    MRXCallDelegate &delegate_;
    CallEventRecorder &events_;
};

// Does what the interface's call coordinator and main window do with a call's statistics and
// its end: samples into the listed call; at the end the call leaves the list and the
// statistics window is told to close.
class CoordinatorStandIn : public CallCoordinating {
public:
    explicit CoordinatorStandIn(MRXVoIPCallManager &calls)
        : calls_(calls)
    {
    }

    void presentCall(const MRXVoIPCallPtr &) override { }
    void updateCall(const MRXVoIPCallPtr &call) override
    {
        // Every state except 6 is ignored. On state 6 the call is removed from the list before the
        // notification goes out, so the close handler finds no call left.
        if (call->state != 6)
            return;
        calls_.removeCallWithCallId(call->callId);
        NotificationCenter::defaultCenter().post(MRXCallActionManager::kClearStatisticsWindowNotification);
    }
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
        // Samples go only into the current call; when there is none, the statistics are dropped.
        if (const MRXVoIPCallPtr call = calls_.getCurrentCall())
            call->updateDataSets(statistics);
    }
    void shouldUpdateCallTime(const QString &) override { }
    void transferCompletedWithToastMessage(const QString &) override { }

private:
    MRXVoIPCallManager &calls_;
};

// The far end drops a share of the RTP packets it sends, as a lossy link would.
void loseOutgoingPackets(linphone::Core &core, float percent)
{
    // Starts from zeroed parameters and sets only the loss fields. Because only RTP is affected,
    // SIP signalling still gets through. Outbound mode on the far end means only packets
    // travelling towards our side are lost.
    OrtpNetworkSimulatorParams params{};
    params.enabled = TRUE;
    params.loss_rate = percent;
    params.rtp_only = TRUE;
    params.mode = OrtpNetworkSimulatorOutbound;
    linphone_core_set_network_simulator_params(core.cPtr(), &params);
}

QString cell(QTableWidget *table, int row, int column)
{
    return table->item(row, column)->text();
}

// Quicker steps than the program's, for cases about the page rather than the timing.
constexpr StatisticsTiming kQuickSamples{std::chrono::milliseconds(100), std::chrono::milliseconds(200),
                                         std::chrono::milliseconds(500)};

// Ways for the chart's page to go, each made before the window opens and done once its page has
// loaded: the host's page navigates to what does not load, the page's renderer process is killed,
// or the chart host itself is.
struct Fault {
    // Passed to `TELVO_CHART_HOST_RESOURCE`; an empty value is used for the faults that kill a
    // process.
    const char *name;
    const char *hostResource;
    // Runs once the page has loaded or failed; returns false if there was nothing to act on.
    bool (*cause)();
};

bool nothingMore()
{
    return true;
}

// Returns false when no process was found, so the test fails at once instead of waiting for a
// failure that cannot come.
bool killAll(const QList<qint64> &pids)
{
    for (qint64 pid : pids)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    return !pids.isEmpty();
}

bool killTheRenderer()
{
    return killAll(EngineHelperProcesses::renderersBelow());
}

bool killTheHost()
{
    return killAll(EngineHelperProcesses::chartHostsBelow());
}

// Our call stack and a second user agent, both registered at Kamailio, the far end answering
// every call; the statistics window opens as the mid-call screen's button opens it.
class StatisticsWindowCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kamailio_.start());
        ours_.emplace(QStringLiteral("alice"), 5071, KamailioServer::kPort);
        far_.emplace(QStringLiteral("bob"), 5072, KamailioServer::kPort);
        ours_->registerAs(QStringLiteral("alice"), QStringLiteral("alicepw"), kamailio_.realm());
        far_->registerAs(QStringLiteral("bob"), QStringLiteral("bobpw"), kamailio_.realm());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ours_->isRegistered() && far_->isRegistered(); }, 10000))
            << kamailio_.logText().toStdString();
        loseOutgoingPackets(*far_->core(), kFarEndLossPercent);
        peer_->answerIncoming = true;
        far_->core()->addListener(peer_);

        // Built only after registration, on our agent's core and realm.
        stack_.emplace(ours_->core(), kamailio_.realm());
        stack_->calls.setCallManagerDelegate(&facade_);
        stack_->statistics.setCallStatisticsDelegate(&facade_);
        stateManager_.setCallCoordinator(&coordinator_);
        actions_.setStatisticsWindowFactory(&factory_);
    }

    // `facade_` is declared after `stack_` and so is destroyed first. The delegates are unset here
    // so the stack holds no pointer to it during destruction.
    void TearDown() override
    {
        if (stack_) {
            stack_->statistics.setCallStatisticsDelegate(nullptr);
            stack_->calls.setCallManagerDelegate(nullptr);
        }
    }

    // A confirmed call with its first statistics report.
    MRXVoIPCallPtr confirmedCall()
    {
        calls_.makeCall(QStringLiteral("bob"));
        const MRXVoIPCallPtr call = calls_.getCurrentCall();
        // Returns null if there is no call, if it does not reach state 5 in time, or if no
        // statistics report arrives within 5 s.
        if (!call || !events_.waitForState(call->callId, 5)
            || !QTest::qWaitFor([&] { return !call->statsDatasets.isEmpty(); }, 5000))
            return nullptr;
        return call;
    }

    // Opens the window as the mid-call screen's button does; null unless its first sample comes and
    // is drawn on the chart.
    MRXStatisticsViewController *openAndWaitForTheFirstPoint()
    {
        actions_.startGatheringStatisticsAndShowWindow(true);
        MRXStatisticsViewController *window = shownStatisticsWindow();
        if (!window)
            return nullptr;
        // The spy exists before the wait, so the next `samplePlotted` is caught. Success needs a
        // sample within 5 s, one point on the line chart, and drawn pixels above zero within 10 s.
        QSignalSpy samples(window, &MRXStatisticsViewController::samplePlotted);
        ChartScriptBridge &bridge = *window->chartBridge();
        const QString chart = MRXStatisticsViewManager::kLineChartName;
        const bool drawn
            = samples.wait(5000) && ChartPageProbe::waitForPoints(bridge, chart, 1)
            && ChartPageProbe::waitUntil(
                  [&] { return ChartPageProbe::chartState(bridge, chart).value("drawnPixels").toInt() > 0; }, 10000);
        return drawn ? window : nullptr;
    }

    TempDataFolder data_;
    KamailioServer kamailio_;
    std::optional<LoopbackSipCore> ours_;
    std::optional<LoopbackSipCore> far_;
    // Records the far end's calls; `lastCall` is used later to hang up or pause from that side.
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
    std::optional<CallStack> stack_;

    // The dial function looks up `stack_` only when a call is made, so `stack_` need only exist
    // after `SetUp`. Call starts are never refused.
    MRXVoIPCallManager calls_{[this](const QString &number) { return stack_->calls.makeCall(number); },
                              [] { return CallStartRefusal::None; }};
    CallStateManager callState_;
    // Member order is construction order, and each of these takes references to members declared
    // above it.
    MRXCallStateManager stateManager_{calls_, callState_};
    CallEventRecorder events_;
    FacadeStandIn facade_{stateManager_, events_};
    CoordinatorStandIn coordinator_{calls_};
    AppManager app_;
    MRXContactsManager contacts_{app_};
    MRXCallActionManager actions_{calls_, callState_, contacts_};
    ChartPageModule module_{builtChartPageModuleFolders()};
    MRXStatisticsWindowFactory factory_{calls_, module_};
};

TEST_F(StatisticsWindowCallTest, SamplesAt2sThenEvery5sShowTheCallsFiguresAndLossAndCloseAtItsEnd)
{
    calls_.makeCall(QStringLiteral("bob"));
    const MRXVoIPCallPtr call = calls_.getCurrentCall();
    ASSERT_TRUE(call);
    ASSERT_TRUE(events_.waitForState(call->callId, 5)) << kamailio_.logText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !call->statsDatasets.isEmpty(); }, 5000)) << "the first statistics report";

    // The timer starts just before the button action, so sample times are measured from the
    // button.
    QElapsedTimer sinceButton;
    sinceButton.start();
    actions_.startGatheringStatisticsAndShowWindow(true);
    MRXStatisticsViewController *window = shownStatisticsWindow();
    ASSERT_TRUE(window);
    QList<qint64> sampledAtMs;
    QObject::connect(window, &MRXStatisticsViewController::samplePlotted, window,
                     [&] { sampledAtMs.append(sinceButton.elapsed()); });

    // The first sample must come between 2000 and 3500 ms after the button; the next one 5000 to
    // 6500 ms after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sampledAtMs.size() == 1; }, 5000));
    EXPECT_GE(sampledAtMs[0], 2000);
    EXPECT_LT(sampledAtMs[0], 3500);
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), MRXStatisticsViewManager::kLineChartName, 1));
    // Received packets at the first sample, kept to show the count grew by the second sample.
    const QString packetsAtFirstSample = cell(window->statsTableView(), 0, 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return sampledAtMs.size() == 2; }, 8000));
    EXPECT_GE(sampledAtMs[1] - sampledAtMs[0], 5000);
    EXPECT_LT(sampledAtMs[1] - sampledAtMs[0], 6500);
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), MRXStatisticsViewManager::kLineChartName, 2));

    // Table cells: row 0 holds packets sent (column 1) and received (column 2), row 1 column 2 the
    // packets lost towards us, row 3 column 2 a value in ms, and row 4 column 1 the codec.
    QTableWidget *table = window->statsTableView();
    EXPECT_GT(cell(table, 0, 1).toInt(), 0) << "packets sent";
    EXPECT_GT(cell(table, 0, 2).toInt(), packetsAtFirstSample.toInt()) << "packets received, growing";
    EXPECT_GT(cell(table, 1, 2).toInt(), 0) << "packets lost on the way to us";
    EXPECT_EQ(cell(table, 4, 1), QLatin1String("PCMU"));
    EXPECT_TRUE(cell(table, 3, 2).endsWith(QLatin1String(" ms")));
    // Exactly two decimals, for example "9.87".
    const QRegularExpression figure(QStringLiteral("^\\d+\\.\\d\\d$"));
    EXPECT_TRUE(figure.match(window->rxPacketLossTF()->text()).hasMatch())
        << window->rxPacketLossTF()->text().toStdString();
    EXPECT_TRUE(figure.match(window->rxJitterTF()->text()).hasMatch()) << window->rxJitterTF()->text().toStdString();
    const double loss = window->rxPacketLossTF()->text().toDouble();
    EXPECT_GT(loss, kFarEndLossPercent / 3) << "the far end's loss shows";
    EXPECT_LT(loss, kFarEndLossPercent * 3);
    ASSERT_TRUE(waitForChartPlaceDrawn(window));
    ASSERT_TRUE(saveScreenshot(window, "statistics-window-call-with-loss"));

    QPointer<MRXStatisticsViewController> watched(window);
    peer_->lastCall->terminate();
    ASSERT_TRUE(events_.waitForState(call->callId, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 5000)) << "the window closes with the call";
    EXPECT_FALSE(actions_.hasStatisticsWindow());
}

TEST_F(StatisticsWindowCallTest, ClosingEndsTheChartHostAndItsEngineAndTheWindowReopensWithADrawnChart)
{
    const MRXVoIPCallPtr call = confirmedCall();
    ASSERT_TRUE(call) << kamailio_.logText().toStdString();
    // Opens twice to show that, after closing, a fresh host again yields a drawn chart.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        MRXStatisticsViewController *window = openAndWaitForTheFirstPoint();
        ASSERT_TRUE(window);
        EXPECT_EQ(EngineHelperProcesses::chartHostsBelow().size(), 1) << "the page is the host's";
        EXPECT_FALSE(EngineHelperProcesses::renderersBelow().isEmpty()) << "the page has a renderer";
        ASSERT_TRUE(waitForChartPlaceDrawn(window));
        ASSERT_TRUE(saveScreenshot(window, QStringLiteral("statistics-window-opening-%1").arg(opening)));

        // Within 10 s of closing, no engine helper or chart host process may remain below this
        // process. The program itself must never map a web engine library.
        window->close();
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return EngineHelperProcesses::below().isEmpty() && EngineHelperProcesses::chartHostsBelow().isEmpty();
            },
            10000))
            << "neither the chart host nor a helper process of the engine is left";
        EXPECT_EQ(EngineHelperProcesses::webEngineLibrariesMapped(), QStringList())
            << "the program itself never loads the web engine";
    }
    // Closing by hand keeps the window attached to the call, unlike the call's end.
    EXPECT_TRUE(actions_.hasStatisticsWindow()) << "closed by hand, the window still belongs to the call";
}

TEST_F(StatisticsWindowCallTest, AFailedPageOrAKilledRendererOrHostShowsTheNoticeWhileTheFiguresGoOn)
{
    const MRXVoIPCallPtr call = confirmedCall();
    ASSERT_TRUE(call) << kamailio_.logText().toStdString();
    // The first fault points the host at a page that does not load. The other two keep the default
    // resource and kill a process once the page is up.
    const Fault faults[] = {{"page-load-fails", "missing.html", nothingMore},
                            {"renderer-killed", "", killTheRenderer},
                            {"host-killed", "", killTheHost}};
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        // Set before the controller is built and cleared once the page loads or fails, so it does
        // not outlive this case.
        qputenv("TELVO_CHART_HOST_RESOURCE", fault.hostResource);
        // Built directly rather than through the factory, with the quick timing; each iteration
        // gets its own controller.
        MRXStatisticsWindowController controller(calls_, module_, kQuickSamples);
        controller.showAndRaise();
        MRXStatisticsViewController *window = controller.viewController();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->chartBridge()->isPageLoaded() || window->chartBridge()->hasPageFailed(); }, 10000));
        qunsetenv("TELVO_CHART_HOST_RESOURCE");
        ASSERT_TRUE(fault.cause());

        // Every fault must end with the bridge reporting failure. The notice is the graph
        // container's `QLabel` child and shows the "stats_chart_unavailable" text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->chartBridge()->hasPageFailed(); }, 10000));
        const QLabel *notice = window->graphContainerView()->findChild<QLabel *>();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), StringTable::text("stats_chart_unavailable"));
        // Received packets must keep rising after the failure: the table updates without the
        // chart.
        const int packets = cell(window->statsTableView(), 0, 2).toInt();
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell(window->statsTableView(), 0, 2).toInt() > packets; }, 10000))
            << "the figures go on";
        ASSERT_TRUE(waitForChartPlaceDrawn(window));
        ASSERT_TRUE(saveScreenshot(window, QStringLiteral("statistics-window-%1").arg(fault.name)));
        controller.close();
    }
}

// Reports the longest stall of the GUI thread while the window opens for the first time in a call
// (the benchmark holds the goal), and checks the audio meanwhile on the wire.
TEST_F(StatisticsWindowCallTest, OpeningKeepsTheAudioFlowingWithoutAGap)
{
    const MRXVoIPCallPtr call = confirmedCall();
    ASSERT_TRUE(call) << kamailio_.logText().toStdString();
    // Started once the call is confirmed. At least two ports with gap figures means audio flows
    // both ways before the window opens.
    RtpGapWatch rtp;
    ASSERT_TRUE(rtp.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rtp.longestGapsMs().size() >= 2; }, 5000)) << "audio both ways";

    EventLoopWatch guiThread;
    ASSERT_TRUE(openAndWaitForTheFirstPoint());
    rtp.stop();

    // The stall is recorded as a test property and printed, not asserted; the RTP gaps are
    // asserted.
    RecordProperty("longest_gui_thread_stall_ms", static_cast<int>(guiThread.longestStallMs()));
    std::cout << "Longest GUI-thread stall while the window opened: " << guiThread.longestStallMs() << " ms\n";
    const QHash<int, double> gaps = rtp.longestGapsMs();
    for (auto gap = gaps.cbegin(); gap != gaps.cend(); ++gap) {
        std::cout << "Longest RTP gap to port " << gap.key() << ": " << gap.value() << " ms\n";
        // Every port's longest gap during the opening must stay under 200 ms.
        EXPECT_LT(gap.value(), 200) << "port " << gap.key();
    }
}

// The far end puts the call on hold while the window opens for the first time: our side answers
// its re-INVITE as ever.
TEST_F(StatisticsWindowCallTest, OpeningAnswersAReInviteFromTheFarEnd)
{
    const MRXVoIPCallPtr call = confirmedCall();
    ASSERT_TRUE(call) << kamailio_.logText().toStdString();
    // The far end pauses right after the open is requested. Reaching Paused within 5 s shows our
    // side answered the re-INVITE during the opening.
    actions_.startGatheringStatisticsAndShowWindow(true);
    QElapsedTimer sincePause;
    sincePause.start();
    peer_->lastCall->pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer_->lastCall->getState() == linphone::Call::State::Paused; }, 5000))
        << kamailio_.logText().toStdString();
    std::cout << "The far end's re-INVITE was answered after " << sincePause.elapsed() << " ms\n";
    EXPECT_TRUE(shownStatisticsWindow());
}

} // namespace

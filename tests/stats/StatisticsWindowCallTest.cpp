#include "support/TempDataFolder.h"
#include "support/callstack/CallStack.h"
#include "support/charts/ChartPageProbe.h"
#include "support/screenshots/Screenshot.h"
#include "support/charts/ShownStatisticsWindow.h"
#include "support/peers/KamailioServer.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include "base/NotificationCenter.h"
#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "stats/MRXStatisticsViewController.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"

#include <linphone/core.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr unsigned kSignedIn = 2;
constexpr float kFarEndLossPercent = 10;

// Stands in for the SIP facade between the call manager and the call-state manager, and keeps
// the call events for the test.
class FacadeStandIn : public CallManagerProtocol, public CallStatisticsProtocol {
public:
    FacadeStandIn(MRXCallDelegate &delegate, CallEventRecorder &events)
        : delegate_(delegate)
        , events_(events)
    {
    }

    void didRecieveIncomingCall(const MRXCallPtr &call) override { delegate_.didRecieveIncomingCall(call); }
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
        if (call->state != 6)
            return;
        calls_.removeCallWithCallId(call->callId);
        NotificationCenter::defaultCenter().post(MRXCallActionManager::kClearStatisticsWindowNotification);
    }
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override
    {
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

        stack_.emplace(ours_->core(), kamailio_.realm());
        stack_->calls.setCallManagerDelegate(&facade_);
        stack_->statistics.setCallStatisticsDelegate(&facade_);
        stateManager_.setCallCoordinator(&coordinator_);
        actions_.setStatisticsWindowFactory(&factory_);
    }

    void TearDown() override
    {
        if (stack_) {
            stack_->statistics.setCallStatisticsDelegate(nullptr);
            stack_->calls.setCallManagerDelegate(nullptr);
        }
    }

    TempDataFolder data_;
    KamailioServer kamailio_;
    std::optional<LoopbackSipCore> ours_;
    std::optional<LoopbackSipCore> far_;
    std::shared_ptr<PeerCallRecorder> peer_ = std::make_shared<PeerCallRecorder>();
    std::optional<CallStack> stack_;

    MRXVoIPCallManager calls_{[this](const QString &number) { return stack_->calls.makeCall(number); },
                              [] { return kSignedIn; }};
    CallStateManager callState_;
    MRXCallStateManager stateManager_{calls_, callState_};
    CallEventRecorder events_;
    FacadeStandIn facade_{stateManager_, events_};
    CoordinatorStandIn coordinator_{calls_};
    AppManager app_;
    MRXContactsManager contacts_{app_};
    MRXCallActionManager actions_{calls_, callState_, contacts_};
    ChartPageModule module_;
    MRXStatisticsWindowFactory factory_{calls_, module_};
};

TEST_F(StatisticsWindowCallTest, SamplesAt2sThenEvery5sShowTheCallsFiguresAndLossAndCloseAtItsEnd)
{
    calls_.makeCall(QStringLiteral("bob"));
    const MRXVoIPCallPtr call = calls_.getCurrentCall();
    ASSERT_TRUE(call);
    ASSERT_TRUE(events_.waitForState(call->callId, 5)) << kamailio_.logText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !call->statsDatasets.isEmpty(); }, 5000)) << "the first statistics report";

    QElapsedTimer sinceButton;
    sinceButton.start();
    actions_.startGatheringStatisticsAndShowWindow(true);
    MRXStatisticsViewController *window = shownStatisticsWindow();
    ASSERT_TRUE(window);
    QList<qint64> sampledAtMs;
    QObject::connect(window, &MRXStatisticsViewController::samplePlotted, window,
                     [&] { sampledAtMs.append(sinceButton.elapsed()); });

    ASSERT_TRUE(QTest::qWaitFor([&] { return sampledAtMs.size() == 1; }, 5000));
    EXPECT_GE(sampledAtMs[0], 2000);
    EXPECT_LT(sampledAtMs[0], 3500);
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), MRXStatisticsViewManager::kLineChartName, 1));
    const QString packetsAtFirstSample = cell(window->statsTableView(), 0, 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return sampledAtMs.size() == 2; }, 8000));
    EXPECT_GE(sampledAtMs[1] - sampledAtMs[0], 5000);
    EXPECT_LT(sampledAtMs[1] - sampledAtMs[0], 6500);
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), MRXStatisticsViewManager::kLineChartName, 2));

    QTableWidget *table = window->statsTableView();
    EXPECT_GT(cell(table, 0, 1).toInt(), 0) << "packets sent";
    EXPECT_GT(cell(table, 0, 2).toInt(), packetsAtFirstSample.toInt()) << "packets received, growing";
    EXPECT_GT(cell(table, 1, 2).toInt(), 0) << "packets lost on the way to us";
    EXPECT_EQ(cell(table, 4, 1), QLatin1String("PCMU"));
    EXPECT_TRUE(cell(table, 3, 2).endsWith(QLatin1String(" ms")));
    const QRegularExpression figure(QStringLiteral("^\\d+\\.\\d\\d$"));
    EXPECT_TRUE(figure.match(window->rxPacketLossTF()->text()).hasMatch())
        << window->rxPacketLossTF()->text().toStdString();
    EXPECT_TRUE(figure.match(window->rxJitterTF()->text()).hasMatch()) << window->rxJitterTF()->text().toStdString();
    const double loss = window->rxPacketLossTF()->text().toDouble();
    EXPECT_GT(loss, kFarEndLossPercent / 3) << "the far end's loss shows";
    EXPECT_LT(loss, kFarEndLossPercent * 3);
    ASSERT_TRUE(saveScreenshot(window, "statistics-window-call-with-loss"));

    QPointer<MRXStatisticsViewController> watched(window);
    peer_->lastCall->terminate();
    ASSERT_TRUE(events_.waitForState(call->callId, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 5000)) << "the window closes with the call";
    EXPECT_FALSE(actions_.hasStatisticsWindow());
}

} // namespace

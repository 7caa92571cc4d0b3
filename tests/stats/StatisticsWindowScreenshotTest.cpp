/*
 * Screenshot tests of the statistics window in four states, each run once as it opens and once
 * shrunk to its minimum size hint. No SIP is involved: the call manager places no calls, and
 * `call()` puts a listed call with fixed statistics and two one-value datasets directly into the
 * manager. Each test opens the window through the action manager, using a factory built with that
 * test's timing. It then waits until the chart place is drawn and saves the image under a name
 * made from the state, the look and the device pixel ratio.
 */
#include "support/CaseName.h"
#include "support/TempDataFolder.h"
#include "support/charts/BuiltChartPageModule.h"
#include "support/charts/ChartPageProbe.h"
#include "support/charts/ShownStatisticsWindow.h"
#include "support/screenshots/Screenshot.h"

#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "stats/MRXStatisticsViewController.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::chrono_literals;

// How the window is drawn: as it opens, or at its smallest. The scale is the program's
// (QT_SCALE_FACTOR): the same cases also run at scale 2.
struct Look {
    const char *what;
    bool smallest;
};

// Lets gtest print the look's description in test names and failure output.
void PrintTo(const Look &row, std::ostream *out)
{
    *out << row.what;
}

// The statistics window in each of its states, drawn into build/screenshots/ once it has settled:
// while it waits for the first sample, with no call, with the first sample, after a minute of samples.
class StatisticsWindowScreenshotTest : public ::testing::TestWithParam<Look> {
protected:
    // A confirmed call whose statistics give samples until cleared.
    MRXVoIPCallPtr call()
    {
        // Given call id "1" and state 5, registered through `createCall` so the window finds it as
        // a listed call.
        auto sipCall = std::make_shared<MRXCall>();
        sipCall->callId = QStringLiteral("1");
        sipCall->state = 5;
        const MRXVoIPCallPtr call = calls_.createCall(sipCall);
        call->callStatistics.emplace(CallStatisticsDictionary{{"TotalPacketsTx", "250"},
                                                              {"PacketLostTx", "0"},
                                                              {"PacketDiscardedTx", "0"},
                                                              {"JitterTx", "3"},
                                                              {"TotalPacketsRx", "246"},
                                                              {"PacketLostRx", "4"},
                                                              {"PacketDiscardedRx", "1"},
                                                              {"JitterRx", "7"},
                                                              {"CallTime", "5"},
                                                              {"CodecName", "PCMU"}});
        // Two datasets with one value each, enough for the first sample.
        call->statsDatasets = {{1.6f}, {7}};
        return call;
    }

    MRXStatisticsViewController *open(StatisticsTiming timing)
    {
        // The factory is rebuilt on each open so each test can pass its own timing; the action
        // manager is pointed at the new one.
        factory_.emplace(calls_, module_, timing);
        actions_.setStatisticsWindowFactory(&*factory_);
        actions_.startGatheringStatisticsAndShowWindow(true);
        return shownStatisticsWindow();
    }

    void save(MRXStatisticsViewController *window, const QString &state)
    {
        // Resized before the draw wait, so the chart settles at the size that is saved.
        if (GetParam().smallest)
            window->resize(window->minimumSizeHint());
        ASSERT_TRUE(waitForChartPlaceDrawn(window)) << "settled";
        QString name = QStringLiteral("statistics-window-") + state;
        if (GetParam().smallest)
            name += QStringLiteral("-smallest");
        // For example, at `QT_SCALE_FACTOR` 2 the name gains "-scale-2".
        if (window->devicePixelRatio() > 1)
            name += QStringLiteral("-scale-%1").arg(window->devicePixelRatio());
        ASSERT_TRUE(saveScreenshot(window, name));
    }

    // Plots that many samples, five seconds of the call apart, then lets the sampling end.
    void plot(MRXStatisticsViewController *window, const MRXVoIPCallPtr &call, int samples)
    {
        int plotted = 0;
        // Each plotted sample advances the call time by 5 s: after the first sample it is
        // formatted from 10 s. On the last sample the datasets are cleared, which lets sampling
        // end. Otherwise one value per dataset is appended; the first append gives 3 and 11.
        QObject::connect(window, &MRXStatisticsViewController::samplePlotted, window, [&] {
            ++plotted;
            call->callStatistics->callTime = MRXCallStatistics::timeFormatted(5 * (plotted + 1));
            if (plotted == samples) {
                call->statsDatasets.clear();
                return;
            }
            call->statsDatasets[0].append(static_cast<float>((plotted * 7) % 4));
            call->statsDatasets[1].append(static_cast<float>(6 + (plotted * 5) % 9));
        });
        // Waits for both the count and the end of sampling, then for the chart to hold that many
        // points.
        ASSERT_TRUE(QTest::qWaitFor([&] { return plotted == samples && !window->isSampling(); }, 20000));
        ASSERT_TRUE(
            ChartPageProbe::waitForPoints(*window->chartBridge(), MRXStatisticsViewManager::kLineChartName, samples));
    }

    TempDataFolder data_;
    // The dial function returns null, so no call is ever placed; the only call is the one built by
    // `call()`.
    MRXVoIPCallManager calls_{[](const QString &) { return nullptr; }, [] { return CallStartRefusal::None; }};
    CallStateManager callState_;
    AppManager app_;
    MRXContactsManager contacts_{app_};
    MRXCallActionManager actions_{calls_, callState_, contacts_};
    ChartPageModule module_{builtChartPageModuleFolders()};
    std::optional<MRXStatisticsWindowFactory> factory_;
};

TEST_P(StatisticsWindowScreenshotTest, WaitingForTheFirstSample)
{
    call();
    MRXStatisticsViewController *window = open({20ms, 1h, 1h});
    ASSERT_TRUE(window);
    save(window, QStringLiteral("waiting"));
}

TEST_P(StatisticsWindowScreenshotTest, NoCall)
{
    // With no call, sampling must end by itself within 5 s before the screenshot.
    MRXStatisticsViewController *window = open({20ms, 20ms, 60ms});
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSampling(); }, 5000));
    save(window, QStringLiteral("empty"));
}

TEST_P(StatisticsWindowScreenshotTest, TheFirstSample)
{
    const MRXVoIPCallPtr sampled = call();
    MRXStatisticsViewController *window = open({20ms, 40ms, 40ms});
    ASSERT_TRUE(window);
    plot(window, sampled, 1);
    save(window, QStringLiteral("one-sample"));
}

TEST_P(StatisticsWindowScreenshotTest, AMinuteOfSamples)
{
    const MRXVoIPCallPtr sampled = call();
    MRXStatisticsViewController *window = open({20ms, 40ms, 40ms});
    ASSERT_TRUE(window);
    // Twelve samples, 5 s of call time apart, cover a minute.
    plot(window, sampled, 12);
    save(window, QStringLiteral("a-minute"));
}

// Each state runs once as it opens and once at its smallest; `CaseName` forms the case names.
INSTANTIATE_TEST_SUITE_P(Looks, StatisticsWindowScreenshotTest,
                         ::testing::Values(Look{"as it opens", false}, Look{"smallest", true}), CaseName());

} // namespace

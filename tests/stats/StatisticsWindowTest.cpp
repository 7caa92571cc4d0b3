/*
 * Exercises the call statistics window end to end, checking its figures, its table, the embedded
 * chart page and its host process, and how the window opens, closes and reopens. The fixture wires
 * a call manager, a call-action manager and a window factory with the short kQuick timings. Each
 * test shapes a call's statsDatasets and callStatistics, opens the window as the mid-call button
 * does, and then waits on samplePlotted signals or log lines. Sampling goes on while the call has
 * statistics, so clearing statsDatasets makes the next sample end the chain; this is how tests fix
 * the number of samples. Chart state is read back from the page's LineChart1 through
 * ChartPageProbe.
 */
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/TempDataFolder.h"
#include "support/charts/BuiltChartPageModule.h"
#include "support/charts/ChartPageProbe.h"
#include "support/charts/EngineHelperProcesses.h"
#include "support/charts/ShownStatisticsWindow.h"
#include "support/screenshots/Screenshot.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/CallStateManager.h"
#include "engine/calls/MRXCallActionManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "stats/MRXStatisticsViewController.h"
#include "stats/MRXStatisticsViewManager.h"
#include "stats/MRXStatisticsWindowController.h"
#include "stats/MRXStatisticsWindowFactory.h"
#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Short enough for a test, and far enough apart to tell the steps apart.
constexpr StatisticsTiming kQuick{20ms, 60ms, 60ms};

// Every test call carries these statistics. PacketDiscardedRx is empty, so the receive column
// shows "--" in its place. The jitter values come back in the table with " ms" added, and the
// codec PCMU shows in both columns.
CallStatisticsDictionary statisticsDictionary()
{
    return {{"TotalPacketsTx", "250"}, {"TotalBytesTx", "43000"}, {"PacketLostTx", "2"},     {"PacketDiscardedTx", "1"},
            {"JitterTx", "3"},         {"TotalPacketsRx", "240"}, {"TotalBytesRx", "41280"}, {"PacketLostRx", "9"},
            {"PacketDiscardedRx", ""}, {"JitterRx", "12"},        {"CallTime", "5"},         {"CodecName", "PCMU"},
            {"RoundTripDelay", "20"}};
}

// Reads one column's texts from top to bottom. It dereferences each item, so every cell in the
// column must be set or this crashes.
QStringList column(QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// The text shown in the chart's place, empty when none shows.
QString chartPlaceText(const MRXStatisticsViewController *window)
{
    // Returns the first visible label in child order, so the test sees only one text even if the
    // container holds several labels.
    for (const QLabel *label : window->graphContainerView()->findChildren<QLabel *>())
        if (label->isVisible())
            return label->text();
    return {};
}

// Whether the chart page's view shows in the window.
bool chartShown(const MRXStatisticsViewController *window)
{
    // The chart page is embedded through a QWindowContainer. Matching it by class name with
    // inherits() means the test needs no include for that type.
    for (const QWidget *child : window->graphContainerView()->findChildren<QWidget *>())
        if (child->inherits("QWindowContainer") && child->isVisible())
            return true;
    return false;
}

// The statistics window as the program opens it: the mid-call screen's button goes to the
// call-action manager, which holds the one window the factory made.
class StatisticsWindowTest : public ::testing::Test {
protected:
    // This runs in the constructor body, after every member is built, so factory_ exists when its
    // address is handed over. It must come before any test opens a window, because the action
    // manager makes the window through the factory.
    StatisticsWindowTest() { actions_.setStatisticsWindowFactory(&factory_); }

    // A confirmed call whose statistics have the given last loss and jitter samples.
    MRXVoIPCallPtr callWithSamples(float loss, float jitter)
    {
        // A fresh call created through calls_, so the window's sampler finds it when it looks for
        // the call.
        auto sipCall = std::make_shared<MRXCall>();
        sipCall->callId = QStringLiteral("1");
        sipCall->state = 5;
        const MRXVoIPCallPtr call = calls_.createCall(sipCall);
        call->callStatistics.emplace(statisticsDictionary());
        // Two series, loss first and jitter second, each starting with one value. Tests append
        // values to feed later samples, and clear the whole list to end the sampling.
        call->statsDatasets = {{loss}, {jitter}};
        return call;
    }

    // As the mid-call screen's statistics button does.
    MRXStatisticsViewController *openWindow()
    {
        actions_.startGatheringStatisticsAndShowWindow(true);
        return shownStatisticsWindow();
    }

    // Opens the window and waits for its first sample; samples_ counts them from the opening on.
    MRXStatisticsViewController *openWindowAndWaitForASample()
    {
        MRXStatisticsViewController *window = openWindow();
        if (!window)
            return nullptr;
        // The spy is kept in samples_ so later steps of a test can keep counting on it. emplace
        // replaces any spy from an earlier opening.
        samples_.emplace(window, &MRXStatisticsViewController::samplePlotted);
        // Waits up to five seconds for one samplePlotted signal. A timeout gives null, which each
        // caller turns into an ASSERT failure.
        return samples_->wait(5000) ? window : nullptr;
    }

    // Declared first, so the temporary data folder exists before the managers below are built and
    // is destroyed after them.
    TempDataFolder data_;
    // The first callback returns null for any string. The second never refuses to start a call.
    MRXVoIPCallManager calls_{[](const QString &) { return nullptr; }, [] { return CallStartRefusal::None; }};
    CallStateManager callState_;
    AppManager app_;
    MRXContactsManager contacts_{app_};
    MRXCallActionManager actions_{calls_, callState_, contacts_};
    // Both the built chart module and kQuick go to the factory, so every window it makes uses the
    // real chart page with the short timings.
    ChartPageModule module_{builtChartPageModuleFolders()};
    MRXStatisticsWindowFactory factory_{calls_, module_, kQuick};
    // Optional because a spy needs the window, and the window exists only after it is opened.
    std::optional<QSignalSpy> samples_;
};

TEST_F(StatisticsWindowTest, WithNoCallTheTableShowsDashesAndNoSampleIsTaken)
{
    // The log capture must exist before the window opens, or it would miss the "Start Plotting"
    // line.
    LogCapture log;
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    // "Start Plotting" marks the first sampling attempt. With no call, sampling then stops for
    // good, which the next line checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("Start Plotting"); }, 5000));
    EXPECT_FALSE(window->isSampling()) << "stopped for good";
    EXPECT_EQ(column(window->statsTableView(), 0), (QStringList{"Packets", "Lost", "Discarded", "Jitter", "Codec"}));
    EXPECT_EQ(column(window->statsTableView(), 1), QStringList(5, "--"));
    EXPECT_EQ(column(window->statsTableView(), 2), QStringList(5, "--"));
    EXPECT_EQ(window->rxPacketLossTF()->text(), QLatin1String("--"));
    // With no call, the chart holds zero points, and the no-samples text stands in the chart's
    // place instead of an empty chart.
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", 0));
    EXPECT_EQ(chartPlaceText(window), StringTable::text("stats_no_samples")) << "not half a window of blank";
    EXPECT_FALSE(chartShown(window));
    ASSERT_TRUE(waitForChartPlaceDrawn(window));
    ASSERT_TRUE(saveScreenshot(window, "statistics-window-no-call"));
}

TEST_F(StatisticsWindowTest, ASampleFillsTheFieldsAndTableAndPlotsTruncatedValues)
{
    const MRXVoIPCallPtr call = callWithSamples(3.75f, 12.5f);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    // One sample only: without statistics the next one ends the sampling.
    call->statsDatasets.clear();
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", 1));

    // The figures show two decimals: 3.75 stays "3.75" and 12.5 becomes "12.50". The chart,
    // checked below, truncates the same values to 3 and 12.
    EXPECT_EQ(window->rxPacketLossTF()->text(), QLatin1String("3.75"));
    EXPECT_EQ(window->rxJitterTF()->text(), QLatin1String("12.50"));
    EXPECT_EQ(column(window->statsTableView(), 1), (QStringList{"250", "2", "1", "3 ms", "PCMU"}));
    EXPECT_EQ(column(window->statsTableView(), 2), (QStringList{"240", "9", "--", "12 ms", "PCMU"}))
        << "a missing value shows --";

    const QVariantMap state = ChartPageProbe::chartState(*window->chartBridge(), "LineChart1");
    const QVariantList sets = state.value("datasets").toList();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].toMap().value("label").toString(), StringTable::text("stats_rx_loss"));
    EXPECT_EQ(sets[0].toMap().value("data").toList().first().toDouble(), 3) << "plotted truncated";
    EXPECT_EQ(sets[1].toMap().value("data").toList().first().toDouble(), 12);
    EXPECT_EQ(sets[0].toMap().value("borderColor").toString(), QLatin1String("rgba(239,111,43,1.000000)"));
    EXPECT_EQ(sets[1].toMap().value("borderColor").toString(), QLatin1String("rgba(142,36,132,1.000000)"));
    // By the message attached to this check, a width of 520 means a web view 550 wide.
    EXPECT_EQ(state.value("width").toInt(), 520) << "the web view's width less 30";
    EXPECT_EQ(state.value("height").toInt(), 200);
    EXPECT_EQ(state.value("resolved").toMap().value("gridColor").toString(),
              QLatin1String("rgba(255,255,255,1.000000)"));
    ASSERT_TRUE(waitForChartPlaceDrawn(window));
    ASSERT_TRUE(saveScreenshot(window, "statistics-window-first-sample"));
}

TEST_F(StatisticsWindowTest, TheChartShowsTheLast25SamplesWhileTheSamplesKeepEveryOne)
{
    const MRXVoIPCallPtr call = callWithSamples(0, 100);
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    int plotted = 0;
    // Each sample plots the next values; after the 26th the call has no statistics left, which ends the sampling.
    QObject::connect(window, &MRXStatisticsViewController::samplePlotted, window, [&] {
        ++plotted;
        if (plotted == 26) {
            call->statsDatasets.clear();
            return;
        }
        call->statsDatasets[0].append(static_cast<float>(plotted));
        call->statsDatasets[1].append(static_cast<float>(100 + plotted));
    });
    // Waits for both conditions, because the sampler stops only at the sample after the 26th.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotted == 26 && !window->isSampling(); }, 20000));

    // Of the 26 samples, loss 0 to 25, the chart keeps the last 25, so loss runs 1 to 25. The view
    // manager keeps all 26.
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", 25));
    const QVariantList sets
        = ChartPageProbe::chartState(*window->chartBridge(), "LineChart1").value("datasets").toList();
    const QVariantList loss = sets[0].toMap().value("data").toList();
    EXPECT_EQ(loss.first().toInt(), 1) << "the first sample is gone";
    EXPECT_EQ(loss.last().toInt(), 25);
    EXPECT_EQ(sets[1].toMap().value("data").toList().last().toInt(), 125);
    EXPECT_EQ(window->viewManager()->lossSamples().size(), 26);
    EXPECT_EQ(window->viewManager()->jitterSamples().last(), 125);
}

TEST_F(StatisticsWindowTest, UntilTheFirstSampleTheChartsPlaceSaysWhatItWaitsFor)
{
    callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    // The spy is attached before the checks below, so the wait that follows still catches the
    // first sample.
    samples_.emplace(window, &MRXStatisticsViewController::samplePlotted);
    EXPECT_EQ(chartPlaceText(window), StringTable::text("stats_waiting_first_sample"));
    EXPECT_FALSE(chartShown(window)) << "no empty chart meanwhile";

    ASSERT_TRUE(samples_->wait(5000));
    // The chart container may appear after the signal, so this polls instead of checking once.
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return chartShown(window); }, 10000)) << "the chart, once sampled";
    EXPECT_EQ(chartPlaceText(window), QString());
}

TEST_F(StatisticsWindowTest, TheFiguresAreTextToReadWithNothingSelected)
{
    callWithSamples(3.75f, 12.5f);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    window->activateWindow();
    // Focus only settles once the window is active, so the checks below wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QWidget *figure :
         {static_cast<QWidget *>(window->rxPacketLossTF()), static_cast<QWidget *>(window->rxJitterTF())}) {
        EXPECT_EQ(qobject_cast<QLineEdit *>(figure), nullptr) << "text, not a box to type in";
        EXPECT_NE(figure->focusPolicy(), Qt::NoFocus) << "still reached with Tab";
    }
    // Focus rests on the window itself rather than on either figure.
    EXPECT_EQ(QApplication::focusWidget(), window) << "no figure looks chosen when the window opens";

    QTableWidget *table = window->statsTableView();
    EXPECT_EQ(table->focusPolicy(), Qt::NoFocus) << "no focus rectangle in a cell";
    EXPECT_FALSE(table->currentIndex().isValid()) << "no cell is the current one";
    EXPECT_TRUE(table->selectedItems().isEmpty());
    EXPECT_FALSE(table->showGrid()) << "no boxes around the figures";
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            EXPECT_EQ(table->item(row, column)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable), 0)
                << row << "," << column;
}

// what names the case in test output. samples is how many samples the call gives before it runs
// out.
struct SamplesCase {
    const char *what;
    int samples;
};

// GoogleTest calls PrintTo to print a parameter in failure messages. This prints only the case's
// name, not its fields.
void PrintTo(const SamplesCase &row, std::ostream *out)
{
    *out << row.what;
}

class StatisticsChartTest : public StatisticsWindowTest, public ::testing::WithParamInterface<SamplesCase> { };

TEST_P(StatisticsChartTest, TheChartNamesItsLinesWithTheirUnitsAndRunsAlongTheCallTime)
{
    const int wanted = GetParam().samples;
    const MRXVoIPCallPtr call = callWithSamples(0, 4);
    // With zero samples wanted, the statistics are cleared before opening, so the very first
    // sample finds none and the chart stays empty.
    if (wanted == 0)
        call->statsDatasets.clear();
    LogCapture log;
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    // Each sample the call gives is five seconds of the call later; after the last, it gives none.
    int plotted = 0;
    QObject::connect(window, &MRXStatisticsViewController::samplePlotted, window, [&] {
        ++plotted;
        // Sets the call time for the next sample. The dictionary's CallTime of 5 labels the first
        // sample, and after sample n the next is labelled 5*(n+1). So sample k sits at 5k seconds,
        // which the expected labels below rebuild.
        call->callStatistics->callTime = MRXCallStatistics::timeFormatted(5 * (plotted + 1));
        if (plotted == wanted) {
            call->statsDatasets.clear();
            return;
        }
        // The loss cycles through 0, 1 and 2, and the jitter rises by one from 4, so the y scale
        // must grow with the data.
        call->statsDatasets[0].append(static_cast<float>(plotted % 3));
        call->statsDatasets[1].append(static_cast<float>(4 + plotted));
    });
    // This log line is written when a sample finds no statistics, which ends the chain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("No call statistics to plot"); }, 20000));
    ASSERT_EQ(plotted, wanted);
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", wanted));

    const QVariantMap state = ChartPageProbe::chartState(*window->chartBridge(), "LineChart1");
    const QVariantMap resolved = state.value("resolved").toMap();
    EXPECT_TRUE(resolved.value("legend").toBool()) << "a legend";
    EXPECT_EQ(resolved.value("legendTexts").toStringList(),
              (QStringList{StringTable::text("stats_rx_loss"), StringTable::text("stats_rx_jitter")}))
        << "each line named with its unit";
    EXPECT_TRUE(resolved.value("legendTexts").toStringList().join(' ').contains("(%)"));
    EXPECT_TRUE(resolved.value("legendTexts").toStringList().join(' ').contains("(ms)"));

    QStringList times;
    for (int sample = 1; sample <= wanted; ++sample)
        times << MRXCallStatistics::timeFormatted(5 * sample);
    EXPECT_EQ(state.value("labels").toStringList(), times) << "each point at its call time";
    const QStringList ticks = resolved.value("xTicks").toStringList();
    // With no data there are no x ticks. Otherwise every tick must read as two digits, a colon and
    // two digits.
    EXPECT_EQ(ticks.isEmpty(), wanted == 0);
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    for (const QString &tick : ticks)
        EXPECT_TRUE(time.match(tick).hasMatch()) << "the time axis reads " << tick.toStdString();

    EXPECT_EQ(resolved.value("yMin").toDouble(), 0);
    EXPECT_GE(resolved.value("yMax").toDouble(), 5) << "a flat line does not sit on a scale of 0 to 1";
    // For a minute of samples, the jitter reaches 4 + 12 - 1 = 15, so yMax must be at least 15.
    EXPECT_GE(resolved.value("yMax").toDouble(), wanted > 0 ? 4 + wanted - 1 : 0) << "and the data fit";
    // The chart place text is empty exactly when at least one sample was plotted.
    EXPECT_EQ(chartPlaceText(window).isEmpty(), wanted > 0);
}

// Zero, one and twelve samples; twelve samples five seconds apart span a minute.
INSTANTIATE_TEST_SUITE_P(Samples, StatisticsChartTest,
                         ::testing::Values(SamplesCase{"none", 0}, SamplesCase{"one", 1}, SamplesCase{"a minute", 12}),
                         CaseName());

TEST_F(StatisticsWindowTest, TheButtonAgainRaisesTheOpenWindowWithoutStartingAgain)
{
    callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    const ChartScriptBridge *bridge = window->chartBridge();

    // The button is pressed a second time on an open window.
    actions_.startGatheringStatisticsAndShowWindow(true);
    EXPECT_EQ(shownStatisticsWindow(), window);
    EXPECT_EQ(window->chartBridge(), bridge) << "same page, same chart";
    // The stored samples still match the count since the first opening, so the second press did
    // not restart the history.
    EXPECT_EQ(window->viewManager()->lossSamples().size(), samples_->size());
}

TEST_F(StatisticsWindowTest, ClosingStopsTheSamplingAndReopeningStartsOneFreshChain)
{
    const MRXVoIPCallPtr call = callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    QSignalSpy &samples = *samples_;
    window->close();
    // Closing stops the sampler and drops the chart bridge at once, without waiting for an event.
    EXPECT_FALSE(window->isSampling());
    EXPECT_FALSE(window->chartBridge());
    // Waits three sample intervals; any sample in that time would mean the sampling outlived the
    // close.
    EXPECT_FALSE(samples.wait(3 * kQuick.sampleInterval.count())) << "no sampling while closed";

    ASSERT_EQ(openWindow(), window) << "the call-action manager still holds the one window";
    // The spy is emptied after reopening, so it counts only the new chain's samples, which the
    // view manager's lists now hold.
    samples.clear();
    while (samples.size() < 4)
        ASSERT_TRUE(samples.wait(5000));
    call->statsDatasets.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSampling(); }, 5000));
    // A second chain running alongside the first would store more samples than the spy counted
    // over the same time.
    EXPECT_EQ(window->viewManager()->lossSamples().size(), samples.size()) << "one chain: one sample an interval";
    EXPECT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", static_cast<int>(samples.size())))
        << "a fresh chart with one point a sample";
}

TEST_F(StatisticsWindowTest, TabSkipsTheChartAndEscapeClosesTheWindowAndStopsTheSampling)
{
    callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Waits for the page to load, so the embedded chart window exists before Tab goes round the
    // controls.
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return window->chartBridge()->isPageLoaded(); }, 10000));
    // The embedded chart is a picture: Tab goes round the figures and never into it.
    for (int press = 0; press < 6; ++press) {
        // Keys go to the focused widget, or to the window when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        EXPECT_FALSE(window->graphContainerView()->isAncestorOf(QApplication::focusWidget()));
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    // Escape hides the window, and hiding must also stop the sampler.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(window->isSampling());
}

TEST_F(StatisticsWindowTest, AWindowClosedBeforeItsPageCameOpensAgainWithOnePageAndChart)
{
    const MRXVoIPCallPtr call = callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    // Closed right after opening, before its chart page has loaded.
    window->close();

    ASSERT_EQ(openWindowAndWaitForASample(), window);
    call->statsDatasets.clear();
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*window->chartBridge(), "LineChart1", 1));
    int embeddedWindows = 0;
    // Counts the embedded windows; a leftover page from the first opening would make this more
    // than one.
    for (const QWidget *child : window->graphContainerView()->findChildren<QWidget *>())
        embeddedWindows += child->inherits("QWindowContainer");
    EXPECT_EQ(embeddedWindows, 1);
    // The first opening's host process must end, leaving exactly one chart host running.
    EXPECT_TRUE(QTest::qWaitFor([] { return EngineHelperProcesses::chartHostsBelow().size() == 1; }, 10000))
        << "the first opening's host ended";
}

TEST_F(StatisticsWindowTest, TheEndOfTheCallClosesTheWindow)
{
    callWithSamples(1, 2);
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    // QPointer becomes null once the window is deleted, which the wait below relies on.
    QPointer<MRXStatisticsViewController> watched(window);
    // This is the notification posted at the end of a call. It deletes the window, and afterwards
    // the action manager holds no window.
    NotificationCenter::defaultCenter().post(MRXCallActionManager::kClearStatisticsWindowNotification);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched; }, 5000));
    EXPECT_FALSE(actions_.hasStatisticsWindow());
}

TEST_F(StatisticsWindowTest, EveryControlIsNamedForScreenReaders)
{
    // No call is needed; the names hold from the moment the window opens.
    MRXStatisticsViewController *window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), StringTable::text("stats_window_title"));
    for (QWidget *control :
         {static_cast<QWidget *>(window->statsTableView()), static_cast<QWidget *>(window->rxPacketLossTF()),
          static_cast<QWidget *>(window->rxJitterTF()), window->graphContainerView()})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString();
    for (QLabel *figure : {window->rxPacketLossTF(), window->rxJitterTF()})
        EXPECT_FALSE(figure->accessibleDescription().isEmpty()) << "says what the figure is";
    EXPECT_NE(window->rxPacketLossTF()->focusPolicy(), Qt::NoFocus) << "the figures can be reached by keyboard";
}

TEST_F(StatisticsWindowTest, AsRootWithTheEnginesSandboxOnTheWindowShowsNoChartInsteadOfEnding)
{
    // Skipped unless the process runs as root.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root meets the web engine's refusal";
    LogCapture log;
    // Removing these variables leaves the web engine's sandbox on, so its refusal to run as root
    // reaches the chart host.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    callWithSamples(4, 5);
    MRXStatisticsViewController *window = openWindowAndWaitForASample();
    ASSERT_TRUE(window);
    // The page fails, but the figures below still update from the sample.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->chartBridge()->hasPageFailed(); }, 5000));
    EXPECT_EQ(window->rxPacketLossTF()->text(), QLatin1String("4.00"));
    EXPECT_TRUE(log.contains("The chart host reports: the web engine does not run as root with its sandbox on"));
    // A notice label takes the chart's place instead of the program ending.
    const QLabel *notice = window->graphContainerView()->findChild<QLabel *>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
}

TEST(StatisticsWindowWithoutModule, ShowsTheFiguresAndSaysTheChartCannotBeShown)
{
    LogCapture log;
    TempDataFolder data;
    // Built without the fixture, so the controller gets a chart module whose only folder does not
    // exist.
    MRXVoIPCallManager calls{[](const QString &) { return nullptr; }, [] { return CallStartRefusal::None; }};
    auto sipCall = std::make_shared<MRXCall>();
    const MRXVoIPCallPtr call = calls.createCall(sipCall);
    // A loss of 7.5 shows as "7.50".
    call->statsDatasets = {{7.5f}, {3}};
    ChartPageModule missing({QStringLiteral("/nonexistent")});
    MRXStatisticsWindowController controller(calls, missing, kQuick);
    // The window comes straight from the controller, not through the call-action manager.
    controller.showAndRaise();
    MRXStatisticsViewController *window = controller.viewController();

    QSignalSpy samples(window, &MRXStatisticsViewController::samplePlotted);
    ASSERT_TRUE(samples.wait(5000));
    EXPECT_EQ(window->rxPacketLossTF()->text(), QLatin1String("7.50"));
    const QLabel *notice = window->graphContainerView()->findChild<QLabel *>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    // With no chart host, the notice says the chart is unavailable, and the log records it.
    EXPECT_EQ(notice->text(), StringTable::text("stats_chart_unavailable"));
    EXPECT_TRUE(log.contains("No chart host"));
    ASSERT_TRUE(waitForChartPlaceDrawn(window));
    ASSERT_TRUE(saveScreenshot(window, "statistics-window-chart-unavailable"));
}

} // namespace

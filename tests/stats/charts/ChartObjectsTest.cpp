/*
 * Checks how chart objects turn their methods into page function calls through a
 * ChartScriptBridge, with a fake page that only records calls. RecordingPage keeps each function
 * name and its JSON arguments and answers true at once. The fixture finishes the page load in its
 * constructor, so calls from a test reach the page straight away. A table checks that each chart
 * method sends exactly one call with the exact compact JSON arguments. Separate tests cover the
 * chart's own copy of its data, range checks and logging, and how the bridge holds, runs or drops
 * calls around the page load.
 */
#include "support/CaseName.h"
#include "support/LogCapture.h"

#include "stats/charts/CWBarChart.h"
#include "stats/charts/CWDoughnutChart.h"
#include "stats/charts/CWRadarChart.h"
#include "stats/charts/ChartScriptBridge.h"
#include "stats/records/CWBarDataSet.h"
#include "stats/records/CWPointDataSet.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page that records the calls reaching it and loads when told.
class RecordingPage : public ChartPage {
public:
    // One recorded call: the page function's name and the arguments it was given.
    struct Call {
        QString function;
        QJsonArray arguments;
    };

    QWidget *view() const override { return nullptr; }
    void setLoadHandler(LoadHandler handler) override { loadHandler = std::move(handler); }
    // Answers success at once and on the caller's stack, so the bridge's log line reports "true".
    void runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done) override
    {
        calls.append({function, arguments});
        if (done)
            done(true);
    }
    // std::exchange empties loadHandler before calling it, so each handler runs at most once. A
    // later finishLoading needs a new setLoadHandler first; calling an empty std::function throws
    // std::bad_function_call.
    void finishLoading(bool ok) { std::exchange(loadHandler, {})(ok); }

    LoadHandler loadHandler;
    QList<Call> calls;
};

// Serialises with no whitespace, so the arguments can be compared as text against the literals in
// kCallCases.
QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::shared_ptr<CWPointDataSet> pointSet(QList<double> values)
{
    return std::make_shared<CWPointDataSet>(values);
}

// Two point series, of one value each.
CWLineChart lineChart(ChartScriptBridge *bridge)
{
    // Chart "L", 300 by 200, with one label "a" and data sets {1} and {2}. The null options are
    // sent as "{}".
    return CWLineChart(bridge, QStringLiteral("L"), 300, 200,
                       CWLineChartData::withPointDataSets({"a"}, {pointSet({1}), pointSet({2})}), nullptr);
}

// Only the first segment has a label. The second serialises as {"value":20}, with no label key.
QList<CWSegmentDataPtr> segments()
{
    auto first = std::make_shared<CWSegmentData>();
    first->value = 10;
    first->label = QStringLiteral("one");
    auto second = std::make_shared<CWSegmentData>();
    second->value = 20;
    return {first, second};
}

class ChartObjects : public ::testing::Test {
protected:
    // Members are built before this body runs, so the bridge already exists when the load
    // finishes.
    ChartObjects() { page.finishLoading(true); }

    RecordingPage page;
    // Declared after page, so it is built after the page it refers to and destroyed before it.
    ChartScriptBridge bridge{page};
};

struct CallCase {
    const char *what;
    std::function<void(ChartScriptBridge *)> act;
    const char *function;
    // Expected arguments: the whole array, compacted.
    const char *arguments; // compact JSON
};

// Lets gtest print a case by its description instead of its bytes.
void PrintTo(const CallCase &c, std::ostream *out)
{
    *out << c.what;
}

class ChartCalls : public ChartObjects, public ::testing::WithParamInterface<CallCase> { };

// Each action must produce exactly one call. A second call, such as a set followed by a redraw,
// fails the size check.
TEST_P(ChartCalls, ReachThePageWithTheirArgumentsInOrder)
{
    GetParam().act(&bridge);
    ASSERT_EQ(page.calls.size(), 1);
    EXPECT_EQ(page.calls[0].function, QLatin1String(GetParam().function));
    EXPECT_EQ(compact(page.calls[0].arguments), QLatin1String(GetParam().arguments));
}

// Add calls send the name, width, height, data as a JSON string and options as a JSON string.
// Value setters send the name, data set or segment, point index and then the value, so
// setValue(4.5, 1, 0) becomes ["L",1,0,4.5]. An empty optional index is sent as null.
const CallCase kCallCases[] = {
    CallCase{"line chart with no options sends empty options", [](ChartScriptBridge *b) { lineChart(b).addChart(); },
             "addLineChart",
             R"j(["L",300,200,"{\"datasets\":[{\"data\":[1]},{\"data\":[2]}],\"labels\":[\"a\"]}","{}"])j"},
    CallCase{"bar chart",
             [](ChartScriptBridge *b) {
                 // A default bar data set serialises as {}.
                 CWBarChart(b, "B", 10, 20, CWBarChartData::withBarDataSets({}, {std::make_shared<CWBarDataSet>()}),
                            nullptr)
                     .addChart();
             },
             "addBarChart", R"j(["B",10,20,"{\"datasets\":[{}],\"labels\":[]}","{}"])j"},
    CallCase{"radar chart",
             [](ChartScriptBridge *b) {
                 auto options = std::make_shared<CWRadarChartOptions>();
                 // The boolean reaches the page as the text "false" inside the options string.
                 options->setBoolean("pointDot", false);
                 CWRadarChart(b, "R", 10, 20, std::make_shared<CWRadarChartData>(), options).addChart();
             },
             "addRadarChart", R"j(["R",10,20,"{\"datasets\":[],\"labels\":[]}","{\"pointDot\":\"false\"}"])j"},
    CallCase{"polar area chart",
             [](ChartScriptBridge *b) { CWPolarAreaChart(b, "P", 10, 20, segments(), nullptr).addChart(); },
             "addPolarAreaChart", R"j(["P",10,20,"[{\"label\":\"one\",\"value\":10},{\"value\":20}]","{}"])j"},
    CallCase{"pie chart", [](ChartScriptBridge *b) { CWPieChart(b, "Q", 10, 20, {}, nullptr).addChart(); },
             "addPieChart", R"j(["Q",10,20,"[]","{}"])j"},
    CallCase{"doughnut chart", [](ChartScriptBridge *b) { CWDoughnutChart(b, "D", 10, 20, {}, nullptr).addChart(); },
             "addDoughnutChart", R"j(["D",10,20,"[]","{}"])j"},
    CallCase{"update", [](ChartScriptBridge *b) { lineChart(b).update(); }, "updateChart", R"j(["L"])j"},
    CallCase{"remove", [](ChartScriptBridge *b) { lineChart(b).removeChart(); }, "deleteChart", R"j(["L"])j"},
    CallCase{"point value", [](ChartScriptBridge *b) { lineChart(b).setValue(4.5, 1, 0); }, "setPointValue",
             R"j(["L",1,0,4.5])j"},
    CallCase{"bar value",
             [](ChartScriptBridge *b) {
                 // The only data set holds {1}. Point index 1 is one past its end and is still
                 // sent.
                 CWBarChart(b, "B", 10, 20,
                            CWBarChartData::withBarDataSets({}, {std::make_shared<CWBarDataSet>(QList<double>{1})}),
                            nullptr)
                     .setValue(3, 0, 1);
             },
             "setBarValue", R"j(["B",0,1,3])j"},
    CallCase{"point data drops values beyond the data sets",
             [](ChartScriptBridge *b) {
                 // Only two data sets exist, so only two of the three values are sent, as "[1,2]".
                 // The label's quote arrives escaped inside the JSON array.
                 lineChart(b).addData({1, 2, 3}, "x\"y");
             },
             "addPointData", R"j(["L","[1,2]","x\"y"])j"},
    CallCase{"remove point data", [](ChartScriptBridge *b) { lineChart(b).removeData(); }, "removePointData",
             R"j(["L"])j"},
    CallCase{"segment value",
             [](ChartScriptBridge *b) { CWPieChart(b, "Q", 10, 20, segments(), nullptr).setValue(5, 1); },
             "setSegmentValue", R"j(["Q",1,5])j"},
    CallCase{"segment added at an index",
             [](ChartScriptBridge *b) {
                 CWSegmentData segment;
                 segment.value = 7;
                 // A segment with only a value serialises as {"value":7}.
                 CWPieChart(b, "Q", 10, 20, {}, nullptr).addData(segment, 0);
             },
             "addSegmentData", R"j(["Q","{\"value\":7}",0])j"},
    CallCase{"segment appended", [](ChartScriptBridge *b) { CWPieChart(b, "Q", 10, 20, {}, nullptr).addData({}, {}); },
             "addSegmentData", R"j(["Q","{}",null])j"},
    CallCase{"segment removed at an index",
             [](ChartScriptBridge *b) { CWPieChart(b, "Q", 10, 20, {}, nullptr).removeDataAt(2); }, "removeSegmentData",
             R"j(["Q",2])j"},
    CallCase{"last segment removed",
             [](ChartScriptBridge *b) { CWPieChart(b, "Q", 10, 20, {}, nullptr).removeDataAt({}); },
             "removeSegmentData", R"j(["Q",null])j"},
};

// CaseName gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(Table, ChartCalls, ::testing::ValuesIn(kCallCases), CaseName());

// setValue(8, 0, 1) appends to data set 0, so its data becomes {1, 8}. Argument 3 of the add call
// is the data string, which must include that value.
TEST_F(ChartObjects, SetValueStoresLocallyFirstSoALaterAddSendsIt)
{
    CWLineChart chart = lineChart(&bridge);
    chart.setValue(8, 0, 1);
    chart.addChart();
    ASSERT_EQ(page.calls.size(), 2);
    EXPECT_EQ(chart.data()->datasets()[0]->data(), (QList<double>{1, 8}));
    EXPECT_TRUE(page.calls[1].arguments[3].toString().contains(QLatin1String("[1,8]")));
}

// addData and removeData only send calls to the page. The chart's own data and labels keep their
// starting values.
TEST_F(ChartObjects, AddDataAndRemoveDataLeaveTheChartsOwnDataAlone)
{
    CWLineChart chart = lineChart(&bridge);
    chart.addData({5, 6}, QString());
    chart.removeData();
    EXPECT_EQ(chart.data()->datasets()[0]->data(), (QList<double>{1}));
    EXPECT_EQ(chart.data()->labels(), (QStringList{"a"}));
}

// The label "one" survives the value change, so the segment still serialises as a full record.
TEST_F(ChartObjects, SegmentValueChangesThatSegmentsValueAndKeepsItARecord)
{
    CWPieChart chart(&bridge, QStringLiteral("Q"), 10, 20, segments(), nullptr);
    chart.setValue(99, 0);
    chart.addChart();
    ASSERT_EQ(page.calls.size(), 2);
    EXPECT_EQ(page.calls[1].arguments[3].toString(), QLatin1String(R"j([{"label":"one","value":99},{"value":20}])j"));
}

// The calls ask for data set 5 of 2, point 7 of a one-value set, and segment 2 of segments 0 and
// 1. All three are refused before any call is made.
TEST_F(ChartObjects, ValuesOutOfRangeNeverReachThePage)
{
    LogCapture log;
    lineChart(&bridge).setValue(1, 5, 0);
    lineChart(&bridge).setValue(1, 0, 7);
    CWPieChart(&bridge, QStringLiteral("Q"), 10, 20, segments(), nullptr).setValue(1, 2);
    EXPECT_TRUE(page.calls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No segment 2 among 2")));
}

// Adding does not remove duplicates; the page decides what a second add with the same name does.
TEST_F(ChartObjects, AddingTwiceSendsTheAddTwice)
{
    CWLineChart chart = lineChart(&bridge);
    chart.addChart();
    chart.addChart();
    ASSERT_EQ(page.calls.size(), 2);
    EXPECT_EQ(page.calls[0].function, page.calls[1].function);
}

// The log line includes the answer the page passed to the result handler.
TEST_F(ChartObjects, EveryCallIsLoggedWithThePagesAnswer)
{
    LogCapture log;
    lineChart(&bridge).update();
    EXPECT_TRUE(log.contains(QStringLiteral("Calling updateChart results: true")));
}

// No fixture here, so the page starts unloaded and the bridge has to queue calls.
TEST(ChartBridge, HoldsCallsUntilThePageHasLoadedThenRunsThemInOrder)
{
    RecordingPage page;
    ChartScriptBridge bridge(page);
    bridge.call(QStringLiteral("first"), {1});
    bridge.call(QStringLiteral("second"), {2});
    EXPECT_TRUE(page.calls.isEmpty());

    // Loading runs the two queued calls in their original order, and later calls pass straight
    // through.
    page.finishLoading(true);
    bridge.call(QStringLiteral("third"), {3});
    ASSERT_EQ(page.calls.size(), 3);
    EXPECT_EQ(page.calls[0].function, QLatin1String("first"));
    EXPECT_EQ(page.calls[1].function, QLatin1String("second"));
    EXPECT_EQ(page.calls[2].function, QLatin1String("third"));
    EXPECT_TRUE(bridge.isPageLoaded());
}

// The failed load reports one dropped waiting call. The call made afterwards is refused too, and
// nothing reaches the page.
TEST(ChartBridge, APageThatFailedToLoadDropsTheWaitingAndLaterCallsWithAnErrorLine)
{
    LogCapture log;
    RecordingPage page;
    ChartScriptBridge bridge(page);
    bridge.call(QStringLiteral("first"), {});
    page.finishLoading(false);
    bridge.call(QStringLiteral("second"), {});
    EXPECT_TRUE(page.calls.isEmpty());
    EXPECT_TRUE(
        log.contains(QStringLiteral("The chart page failed; 1 waiting chart calls dropped, later ones are not made")));
}

// The chart has no data and no options. After its bridge is destroyed, adding it must only log the
// missing page.
TEST(ChartBridge, AChartWhoseBridgeIsGoneCallsNothing)
{
    LogCapture log;
    RecordingPage page;
    auto bridge = std::make_unique<ChartScriptBridge>(page);
    CWLineChart chart(bridge.get(), QStringLiteral("L"), 1, 1, nullptr, nullptr);
    bridge.reset();
    chart.addChart();
    EXPECT_TRUE(log.contains(QStringLiteral("No chart page for addLineChart")));
}

} // namespace

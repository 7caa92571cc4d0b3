#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/charts/ChartPageProbe.h"
#include "support/charts/Screenshot.h"

#include "stats/charts/CWBarChart.h"
#include "stats/charts/CWDoughnutChart.h"
#include "stats/charts/CWRadarChart.h"
#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"
#include "stats/records/CWBarChartOptions.h"
#include "stats/records/CWBarDataSet.h"
#include "stats/records/CWColors.h"
#include "stats/records/CWPieChartOptions.h"
#include "stats/records/CWPointDataSet.h"
#include "stats/records/CWPolarAreaChartOptions.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ChartPageProbe::chartState;

QVariantList numbers(const QVariant &list)
{
    QVariantList values;
    for (const QVariant &value : list.toList())
        values.append(value.isNull() ? QVariant() : QVariant(value.toDouble()));
    return values;
}

QVariantMap dataSet(const QVariantMap &state, int index)
{
    return state.value("datasets").toList().value(index).toMap();
}

std::shared_ptr<CWPointDataSet> pointSet(const QString &label, const QColor &colour, QList<double> values = {})
{
    auto set = std::make_shared<CWPointDataSet>(values);
    set->label = label;
    set->strokeColor = colour;
    set->pointColor = colour;
    set->fillColor = QColor(colour.red(), colour.green(), colour.blue(), 0);
    return set;
}

QList<CWSegmentDataPtr> segments(std::initializer_list<double> values)
{
    QList<CWSegmentDataPtr> list;
    int i = 0;
    for (double value : values) {
        auto segment = std::make_shared<CWSegmentData>();
        segment->value = value;
        segment->label = QStringLiteral("S%1").arg(++i);
        segment->color = CWColors::colors().at(i).second;
        segment->highlight = CWColors::colors().at(i + 1).second;
        list.append(segment);
    }
    return list;
}

// The chart page module's page in a window on the X display, with the bridge the charts use.
class ChartPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_.resize(1120, 480);
        host_.setLayout(new QHBoxLayout);
        page_ = module_.createChartPage(&host_);
        ASSERT_TRUE(page_) << "the chart page module loads";
        host_.layout()->addWidget(page_->view());
        bridge_ = std::make_unique<ChartScriptBridge>(*page_);
        host_.show();
    }

    QVariant call(const QString &function, const QJsonArray &arguments)
    {
        return ChartPageProbe::call(*bridge_, function, arguments);
    }

    // Plain script in the page, for what the chart functions do not show.
    QVariant evaluate(const QString &script)
    {
        auto *view = qobject_cast<QWebEngineView *>(page_->view());
        if (!view)
            return {};
        auto answer = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, [answer](const QVariant &result) { *answer = result; });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
            return {};
        return **answer;
    }

    CWLineChart twoLines(const QString &name, std::shared_ptr<CWLineChartOptions> options = nullptr)
    {
        return CWLineChart(bridge_.get(), name, 400, 200,
                           CWLineChartData::withPointDataSets({"a", "b"}, {pointSet("Label 1", QColor(239, 111, 43), {1, 2}),
                                                                          pointSet("Label 2", QColor(142, 36, 132), {3, 4})}),
                           std::move(options));
    }

    ChartPageModule module_;
    QWidget host_;
    std::unique_ptr<ChartPage> page_;
    std::unique_ptr<ChartScriptBridge> bridge_;
};

TEST_F(ChartPageTest, RunsThePinnedChartJsAndOffersTheFifteenFunctions)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->isPageLoaded(); }, 10000));
    EXPECT_EQ(evaluate("Chart.version").toString(), QLatin1String("4.6.3"));
    const QStringList functions = {"addLineChart", "addBarChart", "addRadarChart", "addPolarAreaChart", "addPieChart",
                                   "addDoughnutChart", "updateChart", "deleteChart", "setPointValue", "setBarValue",
                                   "addPointData", "removePointData", "setSegmentValue", "addSegmentData",
                                   "removeSegmentData"};
    for (const QString &function : functions)
        EXPECT_EQ(evaluate(QStringLiteral("typeof window['%1']").arg(function)).toString(), QLatin1String("function"))
            << function.toStdString();
}

TEST_F(ChartPageTest, CallsMadeBeforeThePageLoadedRunOnceItHasInOrder)
{
    ASSERT_FALSE(bridge_->isPageLoaded());
    CWLineChart chart = twoLines("Early");
    chart.addChart();
    chart.addData({5, 6}, "c");
    chart.removeData();

    const QVariantMap state = chartState(*bridge_, "Early");
    EXPECT_EQ(state.value("labels").toStringList(), (QStringList{"b", "c"}));
    EXPECT_EQ(numbers(dataSet(state, 0).value("data")), (QVariantList{2.0, 5.0}));
    EXPECT_EQ(numbers(dataSet(state, 1).value("data")), (QVariantList{4.0, 6.0}));
}

TEST_F(ChartPageTest, ALineChartKeepsItsColoursAndThe1xDefaultsAndIsDrawn)
{
    CWLineChart chart = twoLines("Line");
    chart.addChart();
    chart.addData({7, 8, 9}, "c");
    ASSERT_TRUE(ChartPageProbe::waitForPoints(*bridge_, "Line", 3)) << "three values on two lines append two";

    const QVariantMap state = chartState(*bridge_, "Line");
    EXPECT_EQ(state.value("kind").toString(), QLatin1String("line"));
    EXPECT_EQ(state.value("width").toInt(), 400);
    EXPECT_EQ(state.value("height").toInt(), 200);
    const QVariantMap first = dataSet(state, 0);
    EXPECT_EQ(first.value("label").toString(), QLatin1String("Label 1"));
    EXPECT_EQ(first.value("borderColor").toString(), QLatin1String("rgba(239,111,43,1.000000)"));
    EXPECT_EQ(first.value("pointBackgroundColor").toString(), QLatin1String("rgba(239,111,43,1.000000)"));
    EXPECT_EQ(first.value("backgroundColor").toString(), QLatin1String("rgba(239,111,43,0.000000)"));
    const QVariantMap resolved = state.value("resolved").toMap();
    EXPECT_FALSE(resolved.value("legend").toBool());
    EXPECT_EQ(resolved.value("pointRadius").toDouble(), 4);
    EXPECT_EQ(resolved.value("lineTension").toDouble(), 0.4);
    EXPECT_EQ(resolved.value("lineWidth").toDouble(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chartState(*bridge_, "Line").value("drawnPixels").toInt() > 500; }, 5000))
        << "the canvas is not blank";
}

TEST_F(ChartPageTest, EveryStylingChoiceOfALineChartShows)
{
    auto options = std::make_shared<CWLineChartOptions>();
    options->setBoolean("pointDot", false);
    options->setBoolean("bezierCurve", false);
    options->setBoolean("animation", false);
    options->setBoolean("showTooltips", false);
    options->setBoolean("scaleOverride", true);
    options->setNumber("scaleSteps", 4);
    options->setNumber("scaleStepWidth", 5);
    options->setNumber("scaleStartValue", 10);
    options->setNumber("datasetStrokeWidth", 5);
    options->setColor("scaleGridLineColor", Qt::white);
    twoLines("Styled", options).addChart();

    const QVariantMap resolved = chartState(*bridge_, "Styled").value("resolved").toMap();
    EXPECT_EQ(resolved.value("pointRadius").toDouble(), 0) << "pointDot \"false\" is a boolean false";
    EXPECT_EQ(resolved.value("lineTension").toDouble(), 0);
    EXPECT_EQ(resolved.value("animation").toBool(), false);
    EXPECT_FALSE(resolved.value("tooltip").toBool());
    EXPECT_EQ(resolved.value("yMin").toDouble(), 10);
    EXPECT_EQ(resolved.value("yMax").toDouble(), 30);
    EXPECT_EQ(resolved.value("lineWidth").toDouble(), 5);
    EXPECT_EQ(resolved.value("gridColor").toString(), QLatin1String("rgba(255,255,255,1.000000)"));
}

TEST_F(ChartPageTest, TheAdapterKnowsEveryOptionNameOfTheRecords)
{
    const QVariantMap names = call("chartOptionNames", {}).toMap();
    const QStringList mapped = names.value("mapped").toStringList();
    const QStringList ignored = names.value("ignored").toStringList();
    QSet<QString> known(mapped.cbegin(), mapped.cend());
    known.unite(QSet<QString>(ignored.cbegin(), ignored.cend()));

    QSet<QString> recordNames;
    const std::shared_ptr<CWGlobalOptions> records[] = {
        std::make_shared<CWLineChartOptions>(), std::make_shared<CWBarChartOptions>(), std::make_shared<CWRadarChartOptions>(),
        std::make_shared<CWPolarAreaChartOptions>(), std::make_shared<CWPieChartOptions>()};
    for (const auto &record : records)
        for (const QString &name : record->properties())
            recordNames.insert(name);
    EXPECT_EQ(known, recordNames);
}

TEST_F(ChartPageTest, BarAndRadarChartsTakeTheirDataAndValueEdits)
{
    auto bars = std::make_shared<CWBarDataSet>(QList<double>{1, 2});
    bars->fillColor = QColor(52, 152, 219);
    bars->highlightFill = QColor(41, 128, 185);
    auto barOptions = std::make_shared<CWBarChartOptions>();
    barOptions->setBoolean("barShowStroke", false);
    CWBarChart bar(bridge_.get(), "Bar", 300, 200, CWBarChartData::withBarDataSets({"x", "y"}, {bars}), barOptions);
    bar.addChart();
    bar.setValue(9, 0, 1);
    CWRadarChart radar(bridge_.get(), "Radar", 300, 200,
                       CWRadarChartData::withPointDataSets({"p", "q", "r"}, {pointSet("R", Qt::red, {1, 2, 3})}), nullptr);
    radar.addChart();
    radar.setValue(7, 0, 3);

    const QVariantMap barState = chartState(*bridge_, "Bar");
    EXPECT_EQ(barState.value("kind").toString(), QLatin1String("bar"));
    EXPECT_EQ(numbers(dataSet(barState, 0).value("data")), (QVariantList{1.0, 9.0}));
    EXPECT_EQ(dataSet(barState, 0).value("hoverBackgroundColor").toString(), QLatin1String("rgba(41,128,185,1.000000)"));
    EXPECT_EQ(barState.value("options").toMap().value("elements").toMap().value("bar").toMap().value("borderWidth").toInt(), 0);
    const QVariantMap radarState = chartState(*bridge_, "Radar");
    EXPECT_EQ(radarState.value("kind").toString(), QLatin1String("radar"));
    EXPECT_EQ(numbers(dataSet(radarState, 0).value("data")), (QVariantList{1.0, 2.0, 3.0, 7.0})) << "one past the end appends";
}

TEST_F(ChartPageTest, SegmentChartsInsertRemoveAndSetSegments)
{
    auto pieOptions = std::make_shared<CWPieChartOptions>();
    pieOptions->setNumber("percentageInnerCutout", 30);
    CWPieChart pie(bridge_.get(), "Pie", 200, 200, segments({10, 20, 30}), pieOptions);
    pie.addChart();
    CWSegmentData added;
    added.value = 5;
    added.label = QStringLiteral("first");
    pie.addData(added, 0);
    added.label = QStringLiteral("last");
    pie.addData(added, std::nullopt);
    pie.removeDataAt(1);
    pie.removeDataAt(std::nullopt);
    pie.setValue(40, 2);

    const QVariantMap state = chartState(*bridge_, "Pie");
    EXPECT_EQ(state.value("labels").toStringList(), (QStringList{"first", "S2", "S3"}));
    EXPECT_EQ(numbers(dataSet(state, 0).value("data")), (QVariantList{5.0, 20.0, 40.0}));
    EXPECT_EQ(dataSet(state, 0).value("backgroundColor").toList().size(), 3);
    EXPECT_EQ(state.value("resolved").toMap().value("cutout").toString(), QLatin1String("30%"));

    CWDoughnutChart(bridge_.get(), "Doughnut", 200, 200, segments({1, 2}), nullptr).addChart();
    EXPECT_EQ(chartState(*bridge_, "Doughnut").value("resolved").toMap().value("cutout").toString(), QLatin1String("50%"));
    CWPolarAreaChart(bridge_.get(), "Polar", 200, 200, segments({1, 2}), nullptr).addChart();
    EXPECT_EQ(chartState(*bridge_, "Polar").value("kind").toString(), QLatin1String("polarArea"));
    ASSERT_TRUE(saveScreenshot(&host_, "chart-page-segment-charts"));
}

TEST_F(ChartPageTest, UpdateAnswersTrueAndDeleteRemovesTheChartAndItsCanvas)
{
    twoLines("Gone").addChart();
    EXPECT_EQ(call("updateChart", {"Gone"}), QVariant(true));
    EXPECT_EQ(call("deleteChart", {"Gone"}), QVariant(true));
    EXPECT_TRUE(chartState(*bridge_, "Gone").isEmpty());
    EXPECT_EQ(evaluate("document.querySelectorAll('canvas').length").toInt(), 0);
}

TEST_F(ChartPageTest, AChartAddedAgainReplacesTheFirst)
{
    twoLines("Twice").addChart();
    twoLines("Twice").addChart();
    ASSERT_FALSE(chartState(*bridge_, "Twice").isEmpty());
    EXPECT_EQ(evaluate("document.querySelectorAll('canvas').length").toInt(), 1);
}

TEST_F(ChartPageTest, QuotesAndScriptInLabelsArriveAsText)
{
    const QString hostile = QStringLiteral(R"j('"); window.injected = 1; ("\ </script><b>`${1}`)j");
    CWLineChart chart(bridge_.get(), hostile, 300, 200,
                      CWLineChartData::withPointDataSets({hostile}, {pointSet(hostile, Qt::blue, {1})}), nullptr);
    chart.addChart();
    chart.addData({2}, hostile);

    const QVariantMap state = chartState(*bridge_, hostile);
    EXPECT_EQ(state.value("labels").toStringList(), (QStringList{hostile, hostile}));
    EXPECT_EQ(dataSet(state, 0).value("label").toString(), hostile);
    EXPECT_EQ(evaluate("typeof window.injected").toString(), QLatin1String("undefined"));
}

struct BadCall {
    const char *what;
    const char *function;
    const char *arguments; // JSON array
};

void PrintTo(const BadCall &c, std::ostream *out)
{
    *out << c.what;
}

class BadCalls : public ChartPageTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCalls, AnswerFalseAndLeaveThePageWorking)
{
    LogCapture log;
    twoLines("L").addChart();
    CWPieChart(bridge_.get(), "P", 100, 100, segments({1}), nullptr).addChart();
    const QJsonArray arguments = QJsonDocument::fromJson(GetParam().arguments).array();
    EXPECT_EQ(call(GetParam().function, arguments), QVariant(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains("cw: "); }, 5000)) << "the page says why";
    EXPECT_EQ(call("updateChart", {"L"}), QVariant(true));
}

const BadCall kBadCalls[] = {
    {"unknown chart", "updateChart", R"(["nope"])"},
    {"unknown function", "eval", R"(["1"])"},
    {"negative width", "addLineChart", R"(["X",-1,10,"{}","{}"])"},
    {"data that is not JSON", "addLineChart", R"(["X",10,10,"{","{}"])"},
    {"options that are not text", "addBarChart", R"(["X",10,10,"{}",{}])"},
    {"no data set", "setPointValue", R"(["L",5,0,1])"},
    {"value beyond the end", "setPointValue", R"(["L",0,9,1])"},
    {"value that is no number", "setPointValue", R"(["L",0,0,"1"])"},
    {"point values that are not JSON", "addPointData", R"(["L","[1,","x"])"},
    {"segment call on a line chart", "removeSegmentData", R"(["L",null])"},
    {"line call on a pie chart", "removePointData", R"(["P"])"},
    {"segment index beyond the end", "addSegmentData", R"(["P","{}",5])"},
    {"no such segment", "setSegmentValue", R"(["P",3,1])"},
    {"bar value on a line chart", "setBarValue", R"(["L",0,0,1])"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadCalls, ::testing::ValuesIn(kBadCalls), CaseName());

TEST_F(ChartPageTest, ThePageReachesNothingOutsideTheProgram)
{
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->isPageLoaded(); }, 10000));
    evaluate("window.probe = 'waiting'; const image = new Image(); image.onload = () => window.probe = 'loaded';"
             "image.onerror = () => window.probe = 'blocked'; image.src = 'http://127.0.0.1:9/x.png';");
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("window.probe").toString() == "blocked"; }, 5000));
    evaluate("window.location.href = 'http://127.0.0.1:9/elsewhere';");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains("Chart page request blocked: http://127.0.0.1:9/elsewhere"); }, 5000));
}

TEST(ChartPageModuleTest, AMissingModuleGivesNoPageAndSaysWhere)
{
    LogCapture log;
    ChartPageModule module({QStringLiteral("/nonexistent")});
    QWidget host;
    EXPECT_FALSE(module.createChartPage(&host));
    EXPECT_FALSE(module.isLoaded());
    EXPECT_TRUE(log.contains(QStringLiteral("No chart page module")));
}

} // namespace

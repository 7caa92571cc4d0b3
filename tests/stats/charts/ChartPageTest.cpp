/*
 * Runs the real chart page module in a window, drives it through the bridge that charts use, and
 * reads the result back with ChartPageProbe. chartState returns one chart's map with its kind,
 * size, data sets, labels, Chart.js options, resolved values, animation flag and drawn pixel
 * count. SetUp sizes the host window, requests the page, puts its view in the layout and builds
 * the bridge on it. The tests cover the Chart.js version and entry points, calls made before the
 * load, colours and defaults, animation, how each record option maps into Chart.js 4 options,
 * templates, rejected calls, blocked requests, and which binaries link the web engine.
 */
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/charts/BuiltChartPageModule.h"
#include "support/charts/ChartPageProbe.h"
#include "support/screenshots/Screenshot.h"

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
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ChartPageProbe::chartState;

// Turns every number into a double and keeps nulls as null. Integers and doubles from the page
// then compare equal to lists like {2.0, 5.0}.
QVariantList numbers(const QVariant &list)
{
    QVariantList values;
    for (const QVariant &value : list.toList())
        values.append(value.isNull() ? QVariant() : QVariant(value.toDouble()));
    return values;
}

// A missing data set index gives an empty map instead of failing.
QVariantMap dataSet(const QVariantMap &state, int index)
{
    return state.value("datasets").toList().value(index).toMap();
}

// The fill keeps the colour's RGB with alpha 0, so it is reported as "rgba(r,g,b,0.000000)".
std::shared_ptr<CWPointDataSet> pointSet(const QString &label, const QColor &colour, QList<double> values = {})
{
    auto set = std::make_shared<CWPointDataSet>(values);
    set->label = label;
    set->strokeColor = colour;
    set->pointColor = colour;
    set->fillColor = QColor(colour.red(), colour.green(), colour.blue(), 0);
    return set;
}

// Labels count from S1. The pre-increment means the colour is taken at index i and the highlight
// at i + 1, starting at 1, so n values need at least n + 2 colour entries.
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
    // A fatal failure in SetUp stops gtest from running the test body, so a missing page ends the
    // test before the view or bridge is used.
    void SetUp() override
    {
        host_.resize(1120, 480);
        host_.setLayout(new QHBoxLayout);
        page_ = ChartPageProbe::requestPage(module_, &host_);
        ASSERT_TRUE(page_) << "the chart page module loads";
        host_.layout()->addWidget(page_->view());
        // The bridge is built when the page exists but may not have loaded yet. One test relies on
        // this to queue calls.
        bridge_ = std::make_unique<ChartScriptBridge>(*page_);
        host_.show();
    }

    // Returns the page function's own answer, which the tests compare with true or false.
    QVariant call(const QString &function, const QJsonArray &arguments)
    {
        return ChartPageProbe::call(*bridge_, function, arguments);
    }

    // Plain script in the page, for what the chart functions do not show.
    QVariant evaluate(const QString &script)
    {
        // Only a QWebEngineView can run plain script; any other view gives an empty QVariant.
        auto *view = qobject_cast<QWebEngineView *>(page_->view());
        if (!view)
            return {};
        // The result lives in shared storage, so a callback arriving after the 10-second timeout
        // writes into memory that is still alive. A timeout and an empty result look the same to
        // the caller.
        auto answer = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, [answer](const QVariant &result) { *answer = result; });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
            return {};
        return **answer;
    }

    // A 400 by 200 line chart with labels a and b and data sets {1,2} and {3,4}.
    CWLineChart twoLines(const QString &name, std::shared_ptr<CWLineChartOptions> options = nullptr)
    {
        return CWLineChart(bridge_.get(), name, 400, 200,
                           CWLineChartData::withPointDataSets({"a", "b"},
                                                              {pointSet("Label 1", QColor(239, 111, 43), {1, 2}),
                                                               pointSet("Label 2", QColor(142, 36, 132), {3, 4})}),
                           std::move(options));
    }

    // The page itself, in this process as where the host's window cannot be embedded.
    ChartPageModule module_{builtChartPageModuleFolders(), ChartPageModule::Placement::InThisProcess};
    // The members are destroyed in reverse order. bridge_ goes before the page_ it refers to, and
    // module_ outlives both.
    QWidget host_;
    std::unique_ptr<ChartPage> page_;
    std::unique_ptr<ChartScriptBridge> bridge_;
};

// Waits for the load itself, because the page functions only exist after it.
TEST_F(ChartPageTest, RunsThePinnedChartJsAndOffersTheFifteenFunctions)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->isPageLoaded(); }, 10000));
    EXPECT_EQ(evaluate("Chart.version").toString(), QLatin1String("4.6.3"));
    const QStringList functions
        = {"addLineChart",     "addBarChart",     "addRadarChart",   "addPolarAreaChart", "addPieChart",
           "addDoughnutChart", "updateChart",     "deleteChart",     "setPointValue",     "setBarValue",
           "addPointData",     "removePointData", "setSegmentValue", "addSegmentData",    "removeSegmentData"};
    for (const QString &function : functions)
        EXPECT_EQ(evaluate(QStringLiteral("typeof window['%1']").arg(function)).toString(), QLatin1String("function"))
            << function.toStdString();
}

// The chart starts as a,b with {1,2} and {3,4}. addData makes it a,b,c with {1,2,5} and {3,4,6}.
// removeData drops the oldest point, leaving b,c with {2,5} and {4,6}.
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

// Two lines take only the first two of the three values, so each line grows from 2 to 3 points.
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
    // Colours arrive as rgba with alpha written as a fraction to six decimals.
    EXPECT_EQ(first.value("borderColor").toString(), QLatin1String("rgba(239,111,43,1.000000)"));
    EXPECT_EQ(first.value("pointBackgroundColor").toString(), QLatin1String("rgba(239,111,43,1.000000)"));
    EXPECT_EQ(first.value("backgroundColor").toString(), QLatin1String("rgba(239,111,43,0.000000)"));
    const QVariantMap resolved = state.value("resolved").toMap();
    EXPECT_FALSE(resolved.value("legend").toBool());
    EXPECT_EQ(resolved.value("pointRadius").toDouble(), 4);
    EXPECT_EQ(resolved.value("lineTension").toDouble(), 0.4);
    EXPECT_EQ(resolved.value("lineWidth").toDouble(), 2);
    // More than 500 drawn pixels, within 5 seconds, counts as a drawn chart.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chartState(*bridge_, "Line").value("drawnPixels").toInt() > 500; }, 5000))
        << "the canvas is not blank";
}

// Each case uses its own chart name, so the charts do not replace each other. The test waits for
// the first drawing to end, so the animating flag reflects only the live updates.
TEST_F(ChartPageTest, LiveUpdatesAreDrawnAtOnceUnlessTheOptionsAskForAnimation)
{
    struct Case {
        const char *name;
        std::optional<bool> animation;
        bool animated;
    };
    const Case cases[] = {
        {"NoAnimationOption", std::nullopt, false}, {"AnimationOff", false, false}, {"AnimationAskedFor", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto options = std::make_shared<CWLineChartOptions>();
        if (c.animation)
            options->setBoolean("animation", *c.animation);
        CWLineChart chart = twoLines(c.name, options);
        chart.addChart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chartState(*bridge_, c.name).value("animating").toBool(); }, 5000))
            << "the first drawing has ended";
        for (int i = 0; i < 3; ++i) {
            chart.addData({5, 6}, "c");
            EXPECT_EQ(chartState(*bridge_, c.name).value("animating").toBool(), c.animated) << "after point " << i;
        }
        chart.removeData();
        EXPECT_EQ(chartState(*bridge_, c.name).value("animating").toBool(), c.animated) << "after a removal";
    }
}

// With scaleOverride, the axis starts at scaleStartValue 10 and runs scaleSteps 4 times
// scaleStepWidth 5, so yMax is 10 + 4 × 5 = 30. bezierCurve false gives tension 0.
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

// One option set on a chart of its kind, and where the page put it in the Chart.js 4 options.
struct StylingCase {
    // Also selects the options record class through optionsOfKind.
    const char *kind; // "line", "bar", "radar", "polarArea" or "pie"
    const char *option;
    QVariant value; // a bool, a number, a text, a QColor or a QStringList
    const char *path; // dotted, into the chart's options
    QVariant expected;
};

// Any kind not listed, "line" included, gets line chart options.
std::shared_ptr<CWGlobalOptions> optionsOfKind(const QString &kind)
{
    if (kind == "bar")
        return std::make_shared<CWBarChartOptions>();
    if (kind == "radar")
        return std::make_shared<CWRadarChartOptions>();
    if (kind == "polarArea")
        return std::make_shared<CWPolarAreaChartOptions>();
    if (kind == "pie")
        return std::make_shared<CWPieChartOptions>();
    return std::make_shared<CWLineChartOptions>();
}

// Picks the setter from the value's type, so ints and doubles both become numbers. An unsupported
// type returns false, and the caller's ASSERT stops the test.
bool setOption(CWGlobalOptions &options, const QString &name, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return options.setBoolean(name, value.toBool());
    case QMetaType::Int:
    case QMetaType::Double:
        return options.setNumber(name, value.toDouble());
    case QMetaType::QString:
        return options.setText(name, value.toString());
    case QMetaType::QColor:
        return options.setColor(name, value.value<QColor>());
    case QMetaType::QStringList:
        return options.setTexts(name, value.toStringList());
    default:
        return false;
    }
}

// Walks dotted keys through nested maps; for example, "scales.y.grid.display" reads
// options.scales.y.grid.display. A missing key yields an invalid QVariant, because toMap of that
// is empty.
QVariant atPath(const QVariantMap &map, const QString &path)
{
    QVariant value = map;
    for (const QString &key : path.split('.'))
        value = value.toMap().value(key);
    return value;
}

// Expected values need not equal the values set: animationSteps 30 is expected as a duration of
// 500, barValueSpacing 10 as categoryPercentage 0.8, and percentageInnerCutout 40 as the text
// "40%".
TEST_F(ChartPageTest, EveryOptionOfTheRecordsShowsInTheChartJsOptions)
{
    const QColor colour(26, 188, 156);
    const QString colourText = QStringLiteral("rgba(26,188,156,1.000000)");
    const StylingCase cases[] = {
        {"line", "showScale", false, "scales.x.display", false},
        {"line", "scaleShowGridLines", false, "scales.x.grid.display", false},
        {"line", "scaleShowHorizontalLines", false, "scales.y.grid.display", false},
        {"line", "scaleShowVerticalLines", false, "scales.x.grid.display", false},
        {"line", "scaleGridLineWidth", 2, "scales.y.grid.lineWidth", 2},
        {"line", "scaleLineColor", colour, "scales.y.border.color", colourText},
        {"line", "scaleLineWidth", 3, "scales.x.border.width", 3},
        {"line", "scaleShowLabels", false, "scales.y.ticks.display", false},
        {"line", "scaleBeginAtZero", true, "scales.y.beginAtZero", true},
        {"line", "scaleFontFamily", "Roboto", "scales.y.ticks.font.family", "Roboto"},
        {"line", "scaleFontSize", 15, "scales.y.ticks.font.size", 15},
        {"line", "scaleFontStyle", "bold", "scales.y.ticks.font.weight", "bold"},
        {"line", "scaleFontColor", colour, "scales.x.ticks.color", colourText},
        {"line", "animationSteps", 30, "animation.duration", 500},
        {"line", "animationEasing", "easeInQuad", "animation.easing", "easeInQuad"},
        {"line", "showTooltips", false, "plugins.tooltip.enabled", false},
        {"line", "tooltipEvents", QStringList{"click"}, "events", QStringList{"click"}},
        {"line", "tooltipFillColor", colour, "plugins.tooltip.backgroundColor", colourText},
        {"line", "tooltipFontFamily", "Roboto", "plugins.tooltip.bodyFont.family", "Roboto"},
        {"line", "tooltipFontSize", 11, "plugins.tooltip.bodyFont.size", 11},
        {"line", "tooltipFontStyle", "italic", "plugins.tooltip.bodyFont.style", "italic"},
        {"line", "tooltipFontColor", colour, "plugins.tooltip.bodyColor", colourText},
        {"line", "tooltipTitleFontFamily", "Roboto", "plugins.tooltip.titleFont.family", "Roboto"},
        {"line", "tooltipTitleFontSize", 13, "plugins.tooltip.titleFont.size", 13},
        {"line", "tooltipTitleFontStyle", "bold", "plugins.tooltip.titleFont.weight", "bold"},
        {"line", "tooltipTitleFontColor", colour, "plugins.tooltip.titleColor", colourText},
        {"line", "tooltipXPadding", 9, "plugins.tooltip.padding.x", 9},
        {"line", "tooltipYPadding", 8, "plugins.tooltip.padding.y", 8},
        {"line", "tooltipCaretSize", 3, "plugins.tooltip.caretSize", 3},
        {"line", "tooltipCornerRadius", 2, "plugins.tooltip.cornerRadius", 2},
        {"line", "tooltipXOffset", 4, "plugins.tooltip.caretPadding", 4},
        {"line", "bezierCurveTension", 0.2, "elements.line.tension", 0.2},
        {"line", "pointDotRadius", 6, "elements.point.radius", 6},
        {"line", "pointDotStrokeWidth", 3, "elements.point.borderWidth", 3},
        {"line", "pointHitDetectionRadius", 5, "elements.point.hitRadius", 5},
        {"line", "datasetStroke", false, "elements.line.borderWidth", 0},
        {"line", "datasetFill", false, "elements.line.fill", false},
        {"bar", "barStrokeWidth", 4, "elements.bar.borderWidth", 4},
        {"bar", "barValueSpacing", 10, "categoryPercentage", 0.8},
        {"bar", "barDatasetSpacing", 5, "barPercentage", 0.8},
        {"bar", "scaleBeginAtZero", false, "scales.y.beginAtZero", false},
        {"radar", "scaleShowLine", false, "scales.r.grid.display", false},
        {"radar", "angleShowLineOut", false, "scales.r.angleLines.display", false},
        {"radar", "angleLineColor", colour, "scales.r.angleLines.color", colourText},
        {"radar", "angleLineWidth", 2, "scales.r.angleLines.lineWidth", 2},
        {"radar", "pointLabelFontFamily", "Roboto", "scales.r.pointLabels.font.family", "Roboto"},
        {"radar", "pointLabelFontStyle", "bold", "scales.r.pointLabels.font.weight", "bold"},
        {"radar", "pointLabelFontSize", 14, "scales.r.pointLabels.font.size", 14},
        {"radar", "pointLabelFontColor", colour, "scales.r.pointLabels.color", colourText},
        {"radar", "pointDot", false, "elements.point.radius", 0},
        {"polarArea", "scaleShowLabelBackdrop", false, "scales.r.ticks.showLabelBackdrop", false},
        {"polarArea", "scaleBackdropColor", colour, "scales.r.ticks.backdropColor", colourText},
        {"polarArea", "scaleBackdropPaddingX", 7, "scales.r.ticks.backdropPadding.x", 7},
        {"polarArea", "scaleBackdropPaddingY", 6, "scales.r.ticks.backdropPadding.y", 6},
        {"polarArea", "segmentShowStroke", false, "elements.arc.borderWidth", 0},
        {"polarArea", "segmentStrokeColor", colour, "elements.arc.borderColor", colourText},
        {"polarArea", "segmentStrokeWidth", 3, "elements.arc.borderWidth", 3},
        {"polarArea", "animateRotate", false, "animation.animateRotate", false},
        {"pie", "animateScale", true, "animation.animateScale", true},
        {"pie", "percentageInnerCutout", 40, "cutout", "40%"},
    };
    int number = 0;
    for (const StylingCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind, c.option).toStdString());
        const auto options = optionsOfKind(c.kind);
        ASSERT_TRUE(setOption(*options, c.option, c.value));
        // A fresh name per case (C1, C2, and so on) keeps each case on its own chart.
        const QString name = QStringLiteral("C%1").arg(++number);
        const QString kind = QString::fromLatin1(c.kind);
        // Capitalises the first letter only, so "polarArea" becomes "addPolarAreaChart".
        const QString add = QStringLiteral("add%1%2Chart").arg(kind.left(1).toUpper(), kind.mid(1));
        const bool segmented = kind == "polarArea" || kind == "pie";
        // Segment charts take an array of segments; the other kinds take labels and data sets.
        const QString data = segmented ? QStringLiteral(R"j([{"value":1,"label":"a"}])j")
                                       : QStringLiteral(R"j({"labels":["a"],"datasets":[{"data":[1]}]})j");
        // Calls the page function directly with the record's JSON, bypassing the chart classes.
        ASSERT_EQ(call(add, {name, 100, 100, data, options->JSON()}), QVariant(true));
        const QVariant shown = atPath(chartState(*bridge_, name).value("options").toMap(), c.path);
        // Lists and texts are compared as such, and booleans as variants. Everything else is
        // compared as a double, so 2 and 2.0 match.
        if (c.expected.typeId() == QMetaType::QStringList)
            EXPECT_EQ(shown.toStringList(), c.expected.toStringList());
        else if (c.expected.typeId() == QMetaType::QString)
            EXPECT_EQ(shown.toString(), c.expected.toString());
        else if (c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(shown, c.expected);
        else
            EXPECT_DOUBLE_EQ(shown.toDouble(), c.expected.toDouble());
    }
}

// Only the value placeholder is filled in. The second template-like part stays literal text at the
// end of every tick.
TEST_F(ChartPageTest, TemplatesFillInOnlyTheValue)
{
    auto options = std::make_shared<CWLineChartOptions>();
    options->setText("scaleLabel", "<%=value%> ms <%= alert(1) %>");
    twoLines("Templated", options).addChart();
    const QStringList ticks
        = chartState(*bridge_, "Templated").value("resolved").toMap().value("yTicks").toStringList();
    ASSERT_FALSE(ticks.isEmpty());
    for (const QString &tick : ticks)
        EXPECT_TRUE(tick.endsWith(" ms <%= alert(1) %>")) << tick.toStdString();
}

// The names the page maps or ignores must equal exactly the properties of the five options
// records. An unknown record option fails the test, and so does a page name that no record has.
TEST_F(ChartPageTest, TheAdapterKnowsEveryOptionNameOfTheRecords)
{
    const QVariantMap names = call("chartOptionNames", {}).toMap();
    const QStringList mapped = names.value("mapped").toStringList();
    const QStringList ignored = names.value("ignored").toStringList();
    QSet<QString> known(mapped.cbegin(), mapped.cend());
    known.unite(QSet<QString>(ignored.cbegin(), ignored.cend()));

    QSet<QString> recordNames;
    const std::shared_ptr<CWGlobalOptions> records[]
        = {std::make_shared<CWLineChartOptions>(), std::make_shared<CWBarChartOptions>(),
           std::make_shared<CWRadarChartOptions>(), std::make_shared<CWPolarAreaChartOptions>(),
           std::make_shared<CWPieChartOptions>()};
    for (const auto &record : records)
        for (const QString &name : record->properties())
            recordNames.insert(name);
    EXPECT_EQ(known, recordNames);
}

// Bar setValue(9, 0, 1) replaces index 1, so {1,2} becomes {1,9}. Radar setValue(7, 0, 3) is one
// past the end of {1,2,3} and appends.
TEST_F(ChartPageTest, BarAndRadarChartsTakeTheirDataAndValueEdits)
{
    auto bars = std::make_shared<CWBarDataSet>(QList<double>{1, 2});
    bars->fillColor = QColor(52, 152, 219);
    bars->highlightFill = QColor(41, 128, 185);
    auto barOptions = std::make_shared<CWBarChartOptions>();
    // Expected below as a bar border width of 0.
    barOptions->setBoolean("barShowStroke", false);
    CWBarChart bar(bridge_.get(), "Bar", 300, 200, CWBarChartData::withBarDataSets({"x", "y"}, {bars}), barOptions);
    bar.addChart();
    bar.setValue(9, 0, 1);
    CWRadarChart radar(bridge_.get(), "Radar", 300, 200,
                       CWRadarChartData::withPointDataSets({"p", "q", "r"}, {pointSet("R", Qt::red, {1, 2, 3})}),
                       nullptr);
    radar.addChart();
    radar.setValue(7, 0, 3);

    const QVariantMap barState = chartState(*bridge_, "Bar");
    EXPECT_EQ(barState.value("kind").toString(), QLatin1String("bar"));
    EXPECT_EQ(numbers(dataSet(barState, 0).value("data")), (QVariantList{1.0, 9.0}));
    EXPECT_EQ(dataSet(barState, 0).value("hoverBackgroundColor").toString(),
              QLatin1String("rgba(41,128,185,1.000000)"));
    EXPECT_EQ(
        barState.value("options").toMap().value("elements").toMap().value("bar").toMap().value("borderWidth").toInt(),
        0);
    const QVariantMap radarState = chartState(*bridge_, "Radar");
    EXPECT_EQ(radarState.value("kind").toString(), QLatin1String("radar"));
    EXPECT_EQ(numbers(dataSet(radarState, 0).value("data")), (QVariantList{1.0, 2.0, 3.0, 7.0}))
        << "one past the end appends";
}

// Starting from S1,S2,S3 = 10,20,30: inserting "first" 5 at 0 and appending "last" 5 gives
// 5,10,20,30,5. Removing index 1 and then the last segment gives first,S2,S3 = 5,20,30, and
// setValue(40, 2) makes it 5,20,40.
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

    // With no options, the doughnut is expected to use a 50% cutout.
    CWDoughnutChart(bridge_.get(), "Doughnut", 200, 200, segments({1, 2}), nullptr).addChart();
    EXPECT_EQ(chartState(*bridge_, "Doughnut").value("resolved").toMap().value("cutout").toString(),
              QLatin1String("50%"));
    CWPolarAreaChart(bridge_.get(), "Polar", 200, 200, segments({1, 2}), nullptr).addChart();
    EXPECT_EQ(chartState(*bridge_, "Polar").value("kind").toString(), QLatin1String("polarArea"));
    ASSERT_TRUE(saveScreenshot(&host_, "chart-page-segment-charts"));
}

// Each test has a fresh page, so after the delete no canvas may remain.
TEST_F(ChartPageTest, UpdateAnswersTrueAndDeleteRemovesTheChartAndItsCanvas)
{
    twoLines("Gone").addChart();
    EXPECT_EQ(call("updateChart", {"Gone"}), QVariant(true));
    EXPECT_EQ(call("deleteChart", {"Gone"}), QVariant(true));
    EXPECT_TRUE(chartState(*bridge_, "Gone").isEmpty());
    EXPECT_EQ(evaluate("document.querySelectorAll('canvas').length").toInt(), 0);
}

// Adding a name a second time must leave one chart and one canvas.
TEST_F(ChartPageTest, AChartAddedAgainReplacesTheFirst)
{
    twoLines("Twice").addChart();
    twoLines("Twice").addChart();
    ASSERT_FALSE(chartState(*bridge_, "Twice").isEmpty());
    EXPECT_EQ(evaluate("document.querySelectorAll('canvas').length").toInt(), 1);
}

TEST_F(ChartPageTest, QuotesAndScriptInLabelsArriveAsText)
{
    // Quotes, a script end tag, markup and a template literal, used below as chart name, label and
    // data set label.
    const QString hostile = QStringLiteral(R"j('"); window.injected = 1; ("\ </script><b>`${1}`)j");
    CWLineChart chart(bridge_.get(), hostile, 300, 200,
                      CWLineChartData::withPointDataSets({hostile}, {pointSet(hostile, Qt::blue, {1})}), nullptr);
    chart.addChart();
    chart.addData({2}, hostile);

    const QVariantMap state = chartState(*bridge_, hostile);
    EXPECT_EQ(state.value("labels").toStringList(), (QStringList{hostile, hostile}));
    EXPECT_EQ(dataSet(state, 0).value("label").toString(), hostile);
    // If any of the text had run as script, window.injected would be defined.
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

class BadCalls : public ChartPageTest, public ::testing::WithParamInterface<BadCall> { };

// Both a line chart and a pie chart exist, so calls of the wrong kind find a real chart. The page
// must answer false, log a line starting "cw: ", and still answer true to a later update.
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

// Among the cases, the string "1" is not taken as a number. Index 5 is beyond a one-segment pie,
// and segment 3 does not exist.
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

// The image must fail to load and the navigation must be logged as blocked, both within 5 seconds.
TEST_F(ChartPageTest, ThePageReachesNothingOutsideTheProgram)
{
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge_->isPageLoaded(); }, 10000));
    evaluate("window.probe = 'waiting'; const image = new Image(); image.onload = () => window.probe = 'loaded';"
             "image.onerror = () => window.probe = 'blocked'; image.src = 'http://127.0.0.1:9/x.png';");
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("window.probe").toString() == "blocked"; }, 5000));
    evaluate("window.location.href = 'http://127.0.0.1:9/elsewhere';");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.contains("Chart page request blocked: http://127.0.0.1:9/elsewhere"); }, 5000));
}

// The libraries an executable or module names to be loaded with it.
QStringList neededLibraries(const QString &file)
{
    // Lists the NEEDED entries of objdump -p, keeping the last space-separated field. The result
    // is empty if objdump does not finish within 10 seconds.
    QProcess objdump;
    objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), file});
    if (!objdump.waitForFinished(10000))
        return {};
    QStringList needed;
    for (const QString &line : QString::fromUtf8(objdump.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith(QLatin1String("NEEDED")))
            needed << line.trimmed().section(' ', -1);
    return needed;
}

// The ASSERT stops an empty objdump result from passing the check on the program without testing
// anything.
TEST(ChartPageModuleTest, OnlyTheModuleAndTheHostBringTheWebEngine)
{
    const QStringList program = neededLibraries(QStringLiteral(PROGRAM_FILE));
    ASSERT_FALSE(program.isEmpty());
    EXPECT_TRUE(program.filter("WebEngine").isEmpty()) << program.join(' ').toStdString();
    EXPECT_FALSE(neededLibraries(QStringLiteral(CHART_PAGE_MODULE_FILE)).filter("WebEngine").isEmpty());
    EXPECT_FALSE(neededLibraries(QStringLiteral(CHART_HOST_PROGRAM_FILE)).filter("WebEngine").isEmpty());
}

// A folder that does not exist yields no page, an unloaded module and a log line.
TEST(ChartPageModuleTest, AMissingModuleGivesNoPageAndSaysWhere)
{
    LogCapture log;
    ChartPageModule module({QStringLiteral("/nonexistent")}, ChartPageModule::Placement::InThisProcess);
    QWidget host;
    EXPECT_FALSE(ChartPageProbe::requestPage(module, &host));
    EXPECT_FALSE(module.isLoaded());
    EXPECT_TRUE(log.contains(QStringLiteral("No chart page module")));
}

} // namespace

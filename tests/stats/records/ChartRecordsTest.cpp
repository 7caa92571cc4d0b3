#include "support/CaseName.h"
#include "support/LogCapture.h"

#include "stats/records/CWBarChartData.h"
#include "stats/records/CWBarChartOptions.h"
#include "stats/records/CWBarDataSet.h"
#include "stats/records/CWBoolean.h"
#include "stats/records/CWColors.h"
#include "stats/records/CWLineChartData.h"
#include "stats/records/CWLineChartOptions.h"
#include "stats/records/CWPieChartOptions.h"
#include "stats/records/CWPointDataSet.h"
#include "stats/records/CWPolarAreaChartOptions.h"
#include "stats/records/CWRadarChartData.h"
#include "stats/records/CWRadarChartOptions.h"
#include "stats/records/CWSegmentData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

namespace {

QJsonObject parsed(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

const QStringList kGlobalOptions = {"animation",
                                    "animationSteps",
                                    "animationEasing",
                                    "showScale",
                                    "scaleOverride",
                                    "scaleSteps",
                                    "scaleStepWidth",
                                    "scaleStartValue",
                                    "scaleLineColor",
                                    "scaleLineWidth",
                                    "scaleShowLabels",
                                    "scaleLabel",
                                    "scaleIntegersOnly",
                                    "scaleBeginAtZero",
                                    "scaleFontFamily",
                                    "scaleFontSize",
                                    "scaleFontStyle",
                                    "scaleFontColor",
                                    "responsive",
                                    "maintainAspectRatio",
                                    "showTooltips",
                                    "customTooltips",
                                    "tooltipEvents",
                                    "tooltipFillColor",
                                    "tooltipFontFamily",
                                    "tooltipFontSize",
                                    "tooltipFontStyle",
                                    "tooltipFontColor",
                                    "tooltipTitleFontFamily",
                                    "tooltipTitleFontSize",
                                    "tooltipTitleFontStyle",
                                    "tooltipTitleFontColor",
                                    "tooltipYPadding",
                                    "tooltipXPadding",
                                    "tooltipCaretSize",
                                    "tooltipCornerRadius",
                                    "tooltipXOffset",
                                    "tooltipTemplate",
                                    "multiTooltipTemplate"};

struct OptionsCase {
    const char *what;
    std::function<std::shared_ptr<CWGlobalOptions>()> make;
    QStringList ownNames; // the class's own, in declaration order, before the global ones
};

void PrintTo(const OptionsCase &c, std::ostream *out)
{
    *out << c.what;
}

class OptionRecords : public ::testing::TestWithParam<OptionsCase> { };

// A value of each kind and its JSON on the wire.
void setSample(CWGlobalOptions &options, const ChartOption &option)
{
    switch (option.kind) {
    case ChartOptionKind::Boolean:
        ASSERT_TRUE(options.setBoolean(option.name, false));
        break;
    case ChartOptionKind::Number:
        ASSERT_TRUE(options.setNumber(option.name, 2.5));
        break;
    case ChartOptionKind::Text:
        ASSERT_TRUE(options.setText(option.name, QStringLiteral("<%=value%>")));
        break;
    case ChartOptionKind::Colour:
        ASSERT_TRUE(options.setColor(option.name, QColor(10, 20, 30)));
        break;
    case ChartOptionKind::TextArray:
        ASSERT_TRUE(options.setTexts(option.name, {"mousemove", "touchstart"}));
        break;
    }
}

QJsonValue sampleJSON(ChartOptionKind kind)
{
    switch (kind) {
    case ChartOptionKind::Boolean:
        return QStringLiteral("false");
    case ChartOptionKind::Number:
        return 2.5;
    case ChartOptionKind::Text:
        return QStringLiteral("<%=value%>");
    case ChartOptionKind::Colour:
        return QStringLiteral("rgba(10,20,30,1.000000)");
    case ChartOptionKind::TextArray:
        return QJsonArray{"mousemove", "touchstart"};
    }
    return {};
}

TEST_P(OptionRecords, ListTheirOwnNamesThenTheGlobalOnes)
{
    EXPECT_EQ(GetParam().make()->properties(), GetParam().ownNames + kGlobalOptions);
}

TEST_P(OptionRecords, StartEmptyAndSendEachSetOptionAsItsOwnKey)
{
    const auto options = GetParam().make();
    EXPECT_EQ(options->JSON(), QLatin1String("{}"));
    for (const ChartOption &option : options->declaredOptions()) {
        const auto single = GetParam().make();
        setSample(*single, option);
        const QJsonObject json = parsed(single->JSON());
        EXPECT_EQ(json.size(), 1) << option.name.toStdString();
        EXPECT_EQ(json.value(option.name), sampleJSON(option.kind)) << option.name.toStdString();
    }
}

TEST_P(OptionRecords, SendANameDeclaredAgainOnceWithAllOptionsSet)
{
    const auto options = GetParam().make();
    for (const ChartOption &option : options->declaredOptions())
        setSample(*options, option);
    const QStringList names = options->properties();
    EXPECT_EQ(parsed(options->JSON()).keys().size(), QSet<QString>(names.cbegin(), names.cend()).size());
}

TEST_P(OptionRecords, RefuseAnUnknownNameOrAValueOfAnotherKind)
{
    LogCapture log;
    const auto options = GetParam().make();
    EXPECT_FALSE(options->setBoolean(QStringLiteral("noSuchOption"), true));
    EXPECT_FALSE(options->setText(QStringLiteral("animation"), QStringLiteral("true")));
    EXPECT_FALSE(options->setNumber(QStringLiteral("scaleLineColor"), 1));
    EXPECT_EQ(options->JSON(), QLatin1String("{}"));
    EXPECT_TRUE(log.contains(QStringLiteral("No chart option noSuchOption")));
}

const OptionsCase kOptionCases[] = {
    OptionsCase{"global", [] { return std::make_shared<CWGlobalOptions>(); }, {}},
    OptionsCase{"line",
                [] { return std::make_shared<CWLineChartOptions>(); },
                {"scaleShowGridLines", "scaleGridLineColor", "scaleGridLineWidth", "scaleShowHorizontalLines",
                 "scaleShowVerticalLines", "bezierCurve", "bezierCurveTension", "pointDot", "pointDotRadius",
                 "pointDotStrokeWidth", "pointHitDetectionRadius", "datasetStroke", "datasetStrokeWidth", "datasetFill",
                 "legendTemplate"}},
    OptionsCase{"bar",
                [] { return std::make_shared<CWBarChartOptions>(); },
                {"scaleBeginAtZero", "scaleShowGridLines", "scaleGridLineColor", "scaleGridLineWidth",
                 "scaleShowHorizontalLines", "scaleShowVerticalLines", "barShowStroke", "barStrokeWidth",
                 "barValueSpacing", "barDatasetSpacing", "legendTemplate"}},
    OptionsCase{"radar",
                [] { return std::make_shared<CWRadarChartOptions>(); },
                {"scaleShowLine", "angleShowLineOut", "scaleShowLabels", "scaleBeginAtZero", "angleLineColor",
                 "angleLineWidth", "pointLabelFontFamily", "pointLabelFontStyle", "pointLabelFontSize",
                 "pointLabelFontColor", "pointDot", "pointDotRadius", "pointDotStrokeWidth", "pointHitDetectionRadius",
                 "datasetStroke", "datasetStrokeWidth", "datasetFill", "legendTemplate"}},
    OptionsCase{"polar area",
                [] { return std::make_shared<CWPolarAreaChartOptions>(); },
                {"scaleShowLabelBackdrop", "scaleBackdropColor", "scaleBeginAtZero", "scaleBackdropPaddingY",
                 "scaleBackdropPaddingX", "scaleShowLine", "segmentShowStroke", "segmentStrokeColor",
                 "segmentStrokeWidth", "animationSteps", "animationEasing", "animateRotate", "animateScale",
                 "legendTemplate"}},
    OptionsCase{"pie",
                [] { return std::make_shared<CWPieChartOptions>(); },
                {"segmentShowStroke", "segmentStrokeColor", "segmentStrokeWidth", "percentageInnerCutout",
                 "animationSteps", "animationEasing", "animateRotate", "animateScale", "legendTemplate"}},
};

INSTANTIATE_TEST_SUITE_P(Table, OptionRecords, ::testing::ValuesIn(kOptionCases), CaseName());

struct DataCase {
    const char *what;
    std::function<CWObjectPtr()> make;
    const char *json; // compared parsed
};

void PrintTo(const DataCase &c, std::ostream *out)
{
    *out << c.what;
}

class DataRecords : public ::testing::TestWithParam<DataCase> { };

TEST_P(DataRecords, SendEverySetFieldUnderItsName)
{
    EXPECT_EQ(parsed(GetParam().make()->JSON()), parsed(QString::fromUtf8(GetParam().json)));
}

std::shared_ptr<CWPointDataSet> fullPointSet()
{
    auto set = std::make_shared<CWPointDataSet>(QList<double>{1, 2.5});
    set->label = QStringLiteral("loss");
    set->fillColor = QColor(239, 111, 43, 0);
    set->strokeColor = QColor(239, 111, 43);
    set->pointColor = QColor(142, 36, 132);
    set->pointStrokeColor = QColor(0, 0, 0);
    set->pointHighlightFill = QColor(255, 255, 255);
    set->pointHighlightStroke = QColor(1, 2, 3);
    return set;
}

const DataCase kDataCases[] = {
    DataCase{"empty data set", [] { return std::make_shared<CWDataSet>(); }, "{}"},
    DataCase{"data set with no values", [] { return std::make_shared<CWDataSet>(QList<double>()); },
             R"j({"data":[]})j"},
    DataCase{"point data set", [] { return fullPointSet(); },
             R"j({"label":"loss","fillColor":"rgba(239,111,43,0.000000)","strokeColor":"rgba(239,111,43,1.000000)",
                     "data":[1,2.5],"pointColor":"rgba(142,36,132,1.000000)","pointStrokeColor":"rgba(0,0,0,1.000000)",
                     "pointHighlightFill":"rgba(255,255,255,1.000000)","pointHighlightStroke":"rgba(1,2,3,1.000000)"})j"},
    DataCase{"bar data set",
             [] {
                 auto set = std::make_shared<CWBarDataSet>(QList<double>{3});
                 set->highlightFill = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.8f);
                 set->highlightStroke = QColor(0, 0, 255);
                 return set;
             },
             R"j({"data":[3],"highlightFill":"rgba(255,127,0,0.800000)","highlightStroke":"rgba(0,0,255,1.000000)"})j"},
    DataCase{
        "segment",
        [] {
            auto segment = std::make_shared<CWSegmentData>();
            segment->value = 30;
            segment->color = QColor(26, 188, 156);
            segment->highlight = QColor(46, 204, 113);
            segment->label = QStringLiteral("Red \"one\"");
            return segment;
        },
        R"j({"value":30,"color":"rgba(26,188,156,1.000000)","highlight":"rgba(46,204,113,1.000000)","label":"Red \"one\""})j"},
    DataCase{"empty segment", [] { return std::make_shared<CWSegmentData>(); }, "{}"},
    DataCase{"line data",
             [] {
                 return CWLineChartData::withPointDataSets({"A", "B"},
                                                           {std::make_shared<CWPointDataSet>(QList<double>{1, 2})});
             },
             R"j({"labels":["A","B"],"datasets":[{"data":[1,2]}]})j"},
    DataCase{"empty labelled data", [] { return std::make_shared<CWLabelledData>(); },
             R"j({"labels":[],"datasets":[]})j"},
};

INSTANTIATE_TEST_SUITE_P(Table, DataRecords, ::testing::ValuesIn(kDataCases), CaseName());

TEST(ChartObject, ABooleanInsideAnArrayIsItsText)
{
    const QVariantList values
        = {QVariant::fromValue(CWBoolean::of(true)), QVariant::fromValue(CWObjectPtr(CWBoolean::cwNO())), 3};
    EXPECT_EQ(CWObject::convertToJSON(values), (QJsonArray{"true", "false", 3}));
    EXPECT_EQ(CWBoolean::cwYES(), CWBoolean::of(true)) << "one shared instance";
}

TEST(ChartObject, ConvertsDictionariesValueByValue)
{
    const QVariantMap map
        = {{"colour", QColor(1, 2, 3)}, {"flag", QVariant::fromValue(CWBoolean::of(false))}, {"n", 4}};
    EXPECT_EQ(CWObject::convertToJSON(map),
              (QJsonObject{{"colour", "rgba(1,2,3,1.000000)"}, {"flag", "false"}, {"n", 4}}));
}

TEST(ChartObject, ColourTextTruncatesEveryChannelBackToItself)
{
    EXPECT_EQ(CWObject::colorText(QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f)), QLatin1String("rgba(255,127,0,1.000000)"));
    for (int c = 0; c <= 255; ++c) {
        const QString expected = QStringLiteral("rgba(%1,%1,%1,1.000000)").arg(c);
        ASSERT_EQ(CWObject::colorText(QColor(c, c, c)), expected);
        ASSERT_EQ(CWObject::colorText(QColor::fromRgbF(c / 255.0f, c / 255.0f, c / 255.0f)), expected);
    }
}

TEST(ChartData, LineDataTakesOnlyPointSetsAndBarDataOnlyBarSets)
{
    LogCapture log;
    const QList<CWDataSetPtr> points = {std::make_shared<CWPointDataSet>()};
    const QList<CWDataSetPtr> mixed = {std::make_shared<CWBarDataSet>(), std::make_shared<CWPointDataSet>()};
    EXPECT_TRUE(CWLineChartData::withPointDataSets({}, points));
    EXPECT_TRUE(CWRadarChartData::withPointDataSets({}, points));
    EXPECT_FALSE(CWBarChartData::withBarDataSets({}, points));
    EXPECT_FALSE(CWLineChartData::withPointDataSets({}, mixed));
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid data in dataset")));
}

TEST(ChartData, SetValueReplacesAppendsOneSlotOnAndRefusesOthersWithoutTouchingTheSource)
{
    LogCapture log;
    const QList<double> source = {1, 2};
    auto set = std::make_shared<CWPointDataSet>(source);
    const auto data = CWLineChartData::withPointDataSets({"a", "b"}, {set});

    EXPECT_TRUE(data->setValue(9, 0, 1));
    EXPECT_TRUE(data->setValue(7, 0, 2)) << "one past the end appends";
    EXPECT_FALSE(data->setValue(5, 0, 4));
    EXPECT_FALSE(data->setValue(5, 0, -1));
    EXPECT_FALSE(data->setValue(5, 1, 0)) << "no second data set";
    EXPECT_EQ(set->data(), (QList<double>{1, 9, 7}));
    EXPECT_EQ(source, (QList<double>{1, 2}));
    EXPECT_TRUE(log.contains(QStringLiteral("No data set 1 among 1")));
}

TEST(ChartColors, ThePaletteHasItsTwentyOpaqueNamedColours)
{
    const auto &palette = CWColors::colors();
    ASSERT_EQ(palette.size(), 20);
    EXPECT_EQ(palette.first().first, QLatin1String("turquise"));
    EXPECT_EQ(palette.first().second, QColor(26, 188, 156));
    EXPECT_EQ(palette[17].first, QLatin1String("pomegrante"));
    for (const auto &[name, colour] : palette)
        EXPECT_EQ(colour.alphaF(), 1.0f) << name.toStdString();
}

TEST(ChartColors, RgbaReadsThePaletteFormAndRejectsAnythingElse)
{
    EXPECT_EQ(CWColors::rgba(QStringLiteral("211, 84, 0,1.0")), QColor(211, 84, 0));
    EXPECT_NEAR(CWColors::rgba(QStringLiteral("1,2,3,0.5")).alphaF(), 0.5, 0.001);
    for (const char *bad : {"", "1,2,3", "300,0,0,1.0", "a,b,c,1", "1,2,3,1,5", "1,2,3,2.0"})
        EXPECT_EQ(CWColors::rgba(QString::fromLatin1(bad)).isValid(), QByteArray(bad) == "1,2,3,1,5") << bad;
}

TEST(ChartColors, PickColorPicksFromThePaletteAndSaysWhich)
{
    LogCapture log;
    const QColor picked = CWColors::pickColor();
    const auto &palette = CWColors::colors();
    const auto found
        = std::find_if(palette.cbegin(), palette.cend(), [&](const auto &entry) { return entry.second == picked; });
    ASSERT_NE(found, palette.cend());
    EXPECT_TRUE(log.contains(QStringLiteral("Picking %1").arg(found->first)));
    EXPECT_EQ(CWColors::random(0), 0u);
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(CWColors::random(3), 3u);
}

// A process locale with a decimal comma, made from the system's locale sources into a folder of our own.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const int made
            = QProcess::execute(QStringLiteral("localedef"),
                                {"-i", "de_DE", "-f", "UTF-8", folder_.filePath(QStringLiteral("de_DE.UTF-8"))});
        ASSERT_EQ(made, 0) << "localedef and the locales package are needed";
        previousLocpath_ = qgetenv("LOCPATH");
        qputenv("LOCPATH", folder_.path().toLocal8Bit());
        previous_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override
    {
        std::setlocale(LC_ALL, previous_.c_str());
        qputenv("LOCPATH", previousLocpath_);
        QLocale::setDefault(QLocale::c());
    }

    QTemporaryDir folder_;
    QByteArray previousLocpath_;
    std::string previous_;
};

TEST_F(DecimalCommaLocale, ColoursAndNumbersKeepTheirDecimalPoint)
{
    char printed[32];
    std::snprintf(printed, sizeof printed, "%f", 0.5);
    ASSERT_STREQ(printed, "0,500000") << "the locale writes a decimal comma";

    auto options = std::make_shared<CWLineChartOptions>();
    options->setColor(QStringLiteral("scaleGridLineColor"), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.25f));
    options->setNumber(QStringLiteral("bezierCurveTension"), 0.4);
    EXPECT_EQ(options->JSON(),
              QLatin1String(R"j({"bezierCurveTension":0.4,"scaleGridLineColor":"rgba(255,255,255,0.250000)"})j"));
    EXPECT_NEAR(CWColors::rgba(QStringLiteral("1, 2, 3,0.5")).alphaF(), 0.5f, 0.0001f);
}

} // namespace

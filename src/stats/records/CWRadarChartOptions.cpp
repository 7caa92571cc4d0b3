#include "stats/records/CWRadarChartOptions.h"

QList<ChartOption> CWRadarChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    QList<ChartOption> options = {
        {QStringLiteral("scaleShowLine"), K::Boolean},
        {QStringLiteral("angleShowLineOut"), K::Boolean},
        {QStringLiteral("scaleShowLabels"), K::Boolean},
        {QStringLiteral("scaleBeginAtZero"), K::Boolean},
        {QStringLiteral("angleLineColor"), K::Colour},
        {QStringLiteral("angleLineWidth"), K::Number},
        {QStringLiteral("pointLabelFontFamily"), K::Text},
        {QStringLiteral("pointLabelFontStyle"), K::Text},
        {QStringLiteral("pointLabelFontSize"), K::Number},
        {QStringLiteral("pointLabelFontColor"), K::Colour},
        {QStringLiteral("pointDot"), K::Boolean},
        {QStringLiteral("pointDotRadius"), K::Number},
        {QStringLiteral("pointDotStrokeWidth"), K::Number},
        {QStringLiteral("pointHitDetectionRadius"), K::Number},
        {QStringLiteral("datasetStroke"), K::Boolean},
        {QStringLiteral("datasetStrokeWidth"), K::Number},
        {QStringLiteral("datasetFill"), K::Boolean},
        {QStringLiteral("legendTemplate"), K::Text},
    };
    options.append(CWGlobalOptions::declaredOptions());
    return options;
}

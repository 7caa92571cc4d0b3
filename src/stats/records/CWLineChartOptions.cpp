#include "stats/records/CWLineChartOptions.h"

QList<ChartOption> CWLineChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    QList<ChartOption> options = {
        {QStringLiteral("scaleShowGridLines"), K::Boolean},
        {QStringLiteral("scaleGridLineColor"), K::Colour},
        {QStringLiteral("scaleGridLineWidth"), K::Number},
        {QStringLiteral("scaleShowHorizontalLines"), K::Boolean},
        {QStringLiteral("scaleShowVerticalLines"), K::Boolean},
        {QStringLiteral("bezierCurve"), K::Boolean},
        {QStringLiteral("bezierCurveTension"), K::Number},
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

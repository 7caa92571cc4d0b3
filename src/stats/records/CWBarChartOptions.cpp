#include "stats/records/CWBarChartOptions.h"

QList<ChartOption> CWBarChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    QList<ChartOption> options = {
        {QStringLiteral("scaleBeginAtZero"), K::Boolean},
        {QStringLiteral("scaleShowGridLines"), K::Boolean},
        {QStringLiteral("scaleGridLineColor"), K::Colour},
        {QStringLiteral("scaleGridLineWidth"), K::Number},
        {QStringLiteral("scaleShowHorizontalLines"), K::Boolean},
        {QStringLiteral("scaleShowVerticalLines"), K::Boolean},
        {QStringLiteral("barShowStroke"), K::Boolean},
        {QStringLiteral("barStrokeWidth"), K::Number},
        {QStringLiteral("barValueSpacing"), K::Number},
        {QStringLiteral("barDatasetSpacing"), K::Number},
        {QStringLiteral("legendTemplate"), K::Text},
    };
    options.append(CWGlobalOptions::declaredOptions());
    return options;
}

#include "stats/records/CWPieChartOptions.h"

QList<ChartOption> CWPieChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    QList<ChartOption> options = {
        {QStringLiteral("segmentShowStroke"), K::Boolean},
        {QStringLiteral("segmentStrokeColor"), K::Colour},
        {QStringLiteral("segmentStrokeWidth"), K::Number},
        {QStringLiteral("percentageInnerCutout"), K::Number},
        {QStringLiteral("animationSteps"), K::Number},
        {QStringLiteral("animationEasing"), K::Text},
        {QStringLiteral("animateRotate"), K::Boolean},
        {QStringLiteral("animateScale"), K::Boolean},
        {QStringLiteral("legendTemplate"), K::Text},
    };
    options.append(CWGlobalOptions::declaredOptions());
    return options;
}

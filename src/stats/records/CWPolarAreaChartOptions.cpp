#include "stats/records/CWPolarAreaChartOptions.h"

QList<ChartOption> CWPolarAreaChartOptions::declaredOptions() const
{
    using K = ChartOptionKind;
    QList<ChartOption> options = {
        {QStringLiteral("scaleShowLabelBackdrop"), K::Boolean},
        {QStringLiteral("scaleBackdropColor"), K::Colour},
        {QStringLiteral("scaleBeginAtZero"), K::Boolean},
        {QStringLiteral("scaleBackdropPaddingY"), K::Number},
        {QStringLiteral("scaleBackdropPaddingX"), K::Number},
        {QStringLiteral("scaleShowLine"), K::Boolean},
        {QStringLiteral("segmentShowStroke"), K::Boolean},
        {QStringLiteral("segmentStrokeColor"), K::Colour},
        {QStringLiteral("segmentStrokeWidth"), K::Number},
        {QStringLiteral("animationSteps"), K::Number},
        {QStringLiteral("animationEasing"), K::Text},
        {QStringLiteral("animateRotate"), K::Boolean},
        {QStringLiteral("animateScale"), K::Boolean},
        {QStringLiteral("legendTemplate"), K::Text},
    };
    options.append(CWGlobalOptions::declaredOptions());
    return options;
}

#include "stats/records/ChartOptionGroups.h"

namespace ChartOptionGroups {

using K = ChartOptionKind;

QList<ChartOption> pointAndLineOptions()
{
    return {
        {QStringLiteral("pointDot"), K::Boolean},           {QStringLiteral("pointDotRadius"), K::Number},
        {QStringLiteral("pointDotStrokeWidth"), K::Number}, {QStringLiteral("pointHitDetectionRadius"), K::Number},
        {QStringLiteral("datasetStroke"), K::Boolean},      {QStringLiteral("datasetStrokeWidth"), K::Number},
        {QStringLiteral("datasetFill"), K::Boolean},        {QStringLiteral("legendTemplate"), K::Text},
    };
}

QList<ChartOption> segmentStrokeOptions()
{
    return {
        {QStringLiteral("segmentShowStroke"), K::Boolean},
        {QStringLiteral("segmentStrokeColor"), K::Colour},
        {QStringLiteral("segmentStrokeWidth"), K::Number},
    };
}

QList<ChartOption> segmentAnimationOptions()
{
    return {
        {QStringLiteral("animationSteps"), K::Number}, {QStringLiteral("animationEasing"), K::Text},
        {QStringLiteral("animateRotate"), K::Boolean}, {QStringLiteral("animateScale"), K::Boolean},
        {QStringLiteral("legendTemplate"), K::Text},
    };
}

} // namespace ChartOptionGroups

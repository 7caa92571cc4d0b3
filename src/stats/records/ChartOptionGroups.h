#pragma once

#include "stats/records/CWGlobalOptions.h"

// Runs of options that several kinds of chart declare alike, in their declaration order.
namespace ChartOptionGroups {

// Points and lines of line and radar charts, then the legend template.
QList<ChartOption> pointAndLineOptions();
// The stroke around segments of polar-area, pie and doughnut charts.
QList<ChartOption> segmentStrokeOptions();
// Their animation, then the legend template.
QList<ChartOption> segmentAnimationOptions();

} // namespace ChartOptionGroups

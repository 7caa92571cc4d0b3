#pragma once

class MRXStatisticsViewController;

// The statistics window on the screen, as the call-action manager opened it; null when none is shown.
MRXStatisticsViewController *shownStatisticsWindow();

// Waits until the window shows something drawn in the chart's place on the screen (the chart, or
// the text standing in for it), not the blank of a view still to be painted, and what it shows has
// stopped changing (the chart's own process paints it some time after the page has drawn); false
// when it never does.
bool waitForChartPlaceDrawn(MRXStatisticsViewController *window);

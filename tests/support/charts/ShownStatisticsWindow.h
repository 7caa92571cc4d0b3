#pragma once

class MRXStatisticsViewController;

// The statistics window on the screen, as the call-action manager opened it; null when none is shown.
MRXStatisticsViewController *shownStatisticsWindow();

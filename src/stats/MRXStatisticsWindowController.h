#pragma once

#include "engine/calls/StatisticsWindow.h"
#include "stats/StatisticsTiming.h"

#include <memory>

class ChartPageModule;
class MRXStatisticsViewController;
class MRXVoIPCallManager;

// The statistics window of the current call, as the call-action manager holds it.
class MRXStatisticsWindowController : public StatisticsWindow {
public:
    // Neither the calls nor the module is owned; both outlive the window.
    MRXStatisticsWindowController(const MRXVoIPCallManager &calls, ChartPageModule &chartModule,
                                  StatisticsTiming timing = {});
    ~MRXStatisticsWindowController() override;

    // Opens the window with a fresh chart, or only raises it while it is open.
    void showAndRaise() override;
    void close() override;

    MRXStatisticsViewController *viewController() const { return viewController_.get(); }

private:
    std::unique_ptr<MRXStatisticsViewController> viewController_;
};

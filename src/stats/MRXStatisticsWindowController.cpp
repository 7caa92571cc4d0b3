#include "stats/MRXStatisticsWindowController.h"

#include "stats/MRXStatisticsViewController.h"

MRXStatisticsWindowController::MRXStatisticsWindowController(const MRXVoIPCallManager &calls,
                                                             ChartPageModule &chartModule, StatisticsTiming timing)
    : viewController_(std::make_unique<MRXStatisticsViewController>(calls, chartModule, timing))
{
}

MRXStatisticsWindowController::~MRXStatisticsWindowController() = default;

void MRXStatisticsWindowController::showAndRaise()
{
    if (!viewController_->isVisible()) {
        viewController_->initiateGraphView();
        viewController_->show();
    }
    viewController_->raise();
    viewController_->activateWindow();
}

void MRXStatisticsWindowController::close()
{
    viewController_->close();
}

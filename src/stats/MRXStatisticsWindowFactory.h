#pragma once

#include "engine/calls/StatisticsWindowFactory.h"
#include "stats/StatisticsTiming.h"

class ChartPageModule;
class MRXVoIPCallManager;

// Makes the statistics windows the call-action manager opens for the current call.
class MRXStatisticsWindowFactory : public StatisticsWindowFactory {
public:
    // Neither the calls nor the module is owned; both outlive every window.
    MRXStatisticsWindowFactory(const MRXVoIPCallManager &calls, ChartPageModule &chartModule,
                               StatisticsTiming timing = {})
        : calls_(calls)
        , chartModule_(chartModule)
        , timing_(timing)
    {
    }

    std::unique_ptr<StatisticsWindow> createStatisticsWindow() override;

private:
    const MRXVoIPCallManager &calls_;
    ChartPageModule &chartModule_;
    StatisticsTiming timing_;
};

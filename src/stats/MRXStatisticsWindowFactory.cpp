#include "stats/MRXStatisticsWindowFactory.h"

#include "stats/MRXStatisticsWindowController.h"

std::unique_ptr<StatisticsWindow> MRXStatisticsWindowFactory::createStatisticsWindow()
{
    return std::make_unique<MRXStatisticsWindowController>(calls_, chartModule_, timing_);
}

#pragma once

#include "engine/calls/StatisticsWindowFactory.h"

// Stands for the statistics window until the charts exist: the call-action manager holds and
// closes it as it will the real one; it shows nothing.
class StatisticsWindowPlaceholder : public StatisticsWindowFactory {
public:
    std::unique_ptr<StatisticsWindow> createStatisticsWindow() override;
};

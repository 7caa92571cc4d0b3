#pragma once

#include "engine/calls/StatisticsWindow.h"

#include <memory>

// Makes statistics windows; the interface layer registers one at start-up.
class StatisticsWindowFactory {
public:
    virtual ~StatisticsWindowFactory() = default;
    virtual std::unique_ptr<StatisticsWindow> createStatisticsWindow() = 0;
};

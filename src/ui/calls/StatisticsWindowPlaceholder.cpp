#include "ui/calls/StatisticsWindowPlaceholder.h"

namespace {

class EmptyStatisticsWindow : public StatisticsWindow {
public:
    void showAndRaise() override { }
    void close() override { }
};

} // namespace

std::unique_ptr<StatisticsWindow> StatisticsWindowPlaceholder::createStatisticsWindow()
{
    return std::make_unique<EmptyStatisticsWindow>();
}

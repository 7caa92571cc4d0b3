#include "stats/webpage/WebChartPageFactory.h"

#include "stats/webpage/WebChartPage.h"

std::unique_ptr<ChartPage> WebChartPageFactory::createChartPage(QWidget *parent)
{
    return std::make_unique<WebChartPage>(parent);
}

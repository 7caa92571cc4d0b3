#pragma once

#include "stats/charts/ChartPage.h"

#include <QObject>

// The chart page module's entry point.
class WebChartPageFactory : public QObject, public ChartPageFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ChartPageFactory_iid)
    Q_INTERFACES(ChartPageFactory)
public:
    std::unique_ptr<ChartPage> createChartPage(QWidget *parent) override;
};

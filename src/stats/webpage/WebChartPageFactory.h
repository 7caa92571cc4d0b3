#pragma once

#include "stats/charts/ChartPage.h"
#include "stats/webpage/LocalOnlyRequestInterceptor.h"

#include <QObject>

class QWebEngineProfile;

// The chart page module's entry point.
class WebChartPageFactory : public QObject, public ChartPageFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ChartPageFactory_iid)
    Q_INTERFACES(ChartPageFactory)
public:
    std::unique_ptr<ChartPage> createChartPage(QWidget *parent) override;

private:
    // One private profile for every page, so a window opened again finds the engine warm; it keeps
    // nothing on disk and lets pages reach only the program's resources.
    QWebEngineProfile *profile();

    LocalOnlyRequestInterceptor interceptor_;
    QWebEngineProfile *profile_ = nullptr;
};

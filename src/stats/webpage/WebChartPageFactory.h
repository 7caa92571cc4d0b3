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
    // Sets the engine's environment for its start; false when it cannot run here. A program of
    // its own calls it before any thread runs.
    static bool prepareEngineEnvironment();

    bool prepareEngine() override;
    std::unique_ptr<ChartPage> createChartPage(QWidget *parent) override;

private:
    // One private profile for the pages shown at the same time; it keeps nothing on disk, lets
    // pages reach only the program's resources and is released with the last page.
    QWebEngineProfile *profile();
    void pageGone();

    LocalOnlyRequestInterceptor interceptor_;
    QWebEngineProfile *profile_ = nullptr;
    int livePages_ = 0;
};

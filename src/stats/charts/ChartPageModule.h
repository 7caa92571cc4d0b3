#pragma once

#include "stats/charts/ChartPage.h"

#include <QPluginLoader>
#include <QStringList>

// Loads the chart page module on first use and makes pages from it. Until then the
// program has not loaded the web engine.
class ChartPageModule {
public:
    // Looked for in these folders, in order.
    explicit ChartPageModule(QStringList folders = defaultFolders());

    // Null, with an error line, when the module cannot be loaded or the web engine cannot run here.
    std::unique_ptr<ChartPage> createChartPage(QWidget *parent);
    bool isLoaded() const { return factory_ != nullptr; }

    // Beside the program, then where the build puts it.
    static QStringList defaultFolders();

private:
    ChartPageFactory *load();

    QStringList folders_;
    QPluginLoader loader_;
    ChartPageFactory *factory_ = nullptr;
};

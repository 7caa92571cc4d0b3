#pragma once

#include "stats/charts/ChartPage.h"

#include <QObject>
#include <QPluginLoader>
#include <QStringList>

#include <functional>

// Loads the chart page module on first use and makes pages from it. Until then the
// program has not loaded the web engine.
class ChartPageModule {
public:
    using PageReady = std::function<void(std::unique_ptr<ChartPage> page)>;

    // Looked for in these folders, in order.
    explicit ChartPageModule(QStringList folders = defaultFolders());

    // Makes a page in steps, each in a turn of its own of the event loop (loading the module,
    // starting the web engine, making the page), so the GUI thread never waits for all of them at
    // once. Told the page, or null with an error line when the module cannot be loaded or the web
    // engine cannot run here; not told when the parent is gone by then.
    void requestChartPage(QWidget *parent, PageReady ready);
    bool isLoaded() const { return factory_ != nullptr; }

    // The program's private library folder, found from the program's own folder: the same in the
    // build tree as once installed.
    static QStringList defaultFolders();

private:
    ChartPageFactory *load();

    QStringList folders_;
    QPluginLoader loader_;
    ChartPageFactory *factory_ = nullptr;
    // The steps of a request run in its context, so none runs after the module is gone.
    QObject stepContext_;
};

#pragma once

#include "stats/charts/ChartPage.h"

#include <QObject>
#include <QPluginLoader>
#include <QStringList>

#include <functional>
#include <optional>

// Makes the statistics window's chart pages. Where the windowing system lets one program's window
// into another's, a page is shown by the chart host, a helper program whose process holds the web
// engine and ends with the page; elsewhere the chart page module is loaded into this process on
// first use. Either way the program has not loaded the web engine before a page is wanted.
class ChartPageModule {
public:
    using PageReady = std::function<void(std::unique_ptr<ChartPage> page)>;

    enum class Placement { HelperProcess, InThisProcess };

    // The module and the host are looked for in these folders, in order. Without a placement,
    // the platform's is taken when a page is wanted.
    explicit ChartPageModule(QStringList folders = defaultFolders(), std::optional<Placement> placement = std::nullopt);

    // The helper process where its window can be embedded (X11), else this process.
    static Placement placementForPlatform();

    // Makes a page in steps, each in a turn of its own of the event loop (in this process: loading
    // the module, starting the web engine, making the page), so the GUI thread never waits for all
    // of them at once. Told the page, or null with an error line when neither host nor module is
    // found or the web engine cannot run here; not told when the parent is gone by then. A host's
    // page tells its load handler false when the host cannot run.
    void requestChartPage(QWidget *parent, PageReady ready);
    bool isLoaded() const { return factory_ != nullptr; }

    // The program's private library folder, found from the program's own folder: the same in the
    // build tree as once installed.
    static QStringList defaultFolders();

private:
    void requestHostPage(QWidget *parent, PageReady ready);
    void requestModulePage(QWidget *parent, PageReady ready);
    ChartPageFactory *load();
    // The file's path in the first folder holding it; empty when none does.
    QString find(const QString &file) const;

    QStringList folders_;
    std::optional<Placement> placement_;
    QPluginLoader loader_;
    ChartPageFactory *factory_ = nullptr;
    // The steps of a request run in its context, so none runs after the module is gone.
    QObject stepContext_;
};

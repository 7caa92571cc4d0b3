#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <QtPlugin>

#include <functional>
#include <memory>

class QWidget;

// The chart page in a web view. It lives in a module of its own, loaded when the first
// statistics window opens, so the program does not carry the web engine until then.
class ChartPage {
public:
    using LoadHandler = std::function<void(bool ok)>;
    using ResultHandler = std::function<void(const QVariant &result)>;

    virtual ~ChartPage() = default;

    // The view showing the page; owned by the page.
    virtual QWidget *view() const = 0;
    // Told true once the page has loaded. Told false once, whenever the page fails: it did not
    // load, or its renderer process ended; nothing is told after that.
    virtual void setLoadHandler(LoadHandler handler) = 0;
    // Calls one of the page's chart functions with the arguments as data; calls run in order.
    virtual void runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done) = 0;
};

// The module's entry point.
class ChartPageFactory {
public:
    virtual ~ChartPageFactory() = default;
    // Starts what the web engine needs before a page can be made; false when it cannot run here.
    virtual bool prepareEngine() = 0;
    // After prepareEngine; null when no page can be made.
    virtual std::unique_ptr<ChartPage> createChartPage(QWidget *parent) = 0;
};

#define ChartPageFactory_iid "office.telvo.ChartPageFactory/1.0"
Q_DECLARE_INTERFACE(ChartPageFactory, ChartPageFactory_iid)

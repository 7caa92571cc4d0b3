#pragma once

#include "stats/charts/ChartPage.h"

#include <QList>
#include <QObject>

// The charts' way into the page: calls made before the page is there and has loaded wait for
// it, and every call reaches the page in the order it was made. Once the page has failed, or no
// page can come, calls are dropped: nothing waits for a page that will not come.
class ChartScriptBridge : public QObject {
    Q_OBJECT
public:
    // Calls wait until a page is attached.
    explicit ChartScriptBridge(QObject *parent = nullptr);
    // The page outlives the bridge.
    explicit ChartScriptBridge(ChartPage &page, QObject *parent = nullptr);

    // The page the calls go to, once; it outlives the bridge.
    void attach(ChartPage &page);
    // No page will come.
    void fail();

    void call(const QString &function, const QJsonArray &arguments, ChartPage::ResultHandler done = {});
    bool isPageLoaded() const { return loaded_; }
    bool hasPageFailed() const { return failed_; }

signals:
    void pageFailed();

private:
    struct PendingCall {
        QString function;
        QJsonArray arguments;
        ChartPage::ResultHandler done;
    };

    void pageFinishedLoading(bool ok);

    ChartPage *page_ = nullptr;
    bool loaded_ = false;
    bool failed_ = false;
    QList<PendingCall> pending_;
};

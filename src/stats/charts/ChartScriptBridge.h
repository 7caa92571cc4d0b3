#pragma once

#include "stats/charts/ChartPage.h"

#include <QList>
#include <QObject>

// The charts' way into the page: calls made before the page has loaded wait for it,
// and every call reaches the page in the order it was made.
class ChartScriptBridge : public QObject {
    Q_OBJECT
public:
    // The page outlives the bridge.
    explicit ChartScriptBridge(ChartPage &page, QObject *parent = nullptr);

    void call(const QString &function, const QJsonArray &arguments, ChartPage::ResultHandler done = {});
    bool isPageLoaded() const { return loaded_; }

private:
    struct PendingCall {
        QString function;
        QJsonArray arguments;
        ChartPage::ResultHandler done;
    };

    void pageFinishedLoading(bool ok);

    ChartPage &page_;
    bool loaded_ = false;
    QList<PendingCall> pending_;
};

#include "stats/charts/ChartScriptBridge.h"

#include "base/Log.h"

#include <QPointer>

ChartScriptBridge::ChartScriptBridge(QObject *parent)
    : QObject(parent)
{
}

ChartScriptBridge::ChartScriptBridge(ChartPage &page, QObject *parent)
    : QObject(parent)
{
    attach(page);
}

void ChartScriptBridge::attach(ChartPage &page)
{
    page_ = &page;
    QPointer<ChartScriptBridge> self(this);
    page_->setLoadHandler([self](bool ok) {
        if (self)
            self->pageFinishedLoading(ok);
    });
}

void ChartScriptBridge::fail()
{
    pageFinishedLoading(false);
}

void ChartScriptBridge::call(const QString &function, const QJsonArray &arguments, ChartPage::ResultHandler done)
{
    if (failed_)
        return;
    if (!loaded_) {
        pending_.append({function, arguments, std::move(done)});
        return;
    }
    page_->runFunction(function, arguments, std::move(done));
}

void ChartScriptBridge::pageFinishedLoading(bool ok)
{
    if (!ok) {
        APP_LOG_ERROR(QStringLiteral("The chart page failed; %1 waiting chart calls dropped, later ones are not made")
                          .arg(pending_.size()));
        failed_ = true;
        loaded_ = false;
        pending_.clear();
        emit pageFailed();
        return;
    }
    loaded_ = true;
    const QList<PendingCall> waiting = std::exchange(pending_, {});
    for (const PendingCall &pendingCall : waiting)
        page_->runFunction(pendingCall.function, pendingCall.arguments, pendingCall.done);
}

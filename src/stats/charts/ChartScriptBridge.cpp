#include "stats/charts/ChartScriptBridge.h"

#include "base/Log.h"

#include <QPointer>

ChartScriptBridge::ChartScriptBridge(ChartPage &page, QObject *parent)
    : QObject(parent)
    , page_(page)
{
    QPointer<ChartScriptBridge> self(this);
    page_.setLoadHandler([self](bool ok) {
        if (self)
            self->pageFinishedLoading(ok);
    });
}

void ChartScriptBridge::call(const QString &function, const QJsonArray &arguments, ChartPage::ResultHandler done)
{
    if (!loaded_) {
        pending_.append({function, arguments, std::move(done)});
        return;
    }
    page_.runFunction(function, arguments, std::move(done));
}

void ChartScriptBridge::pageFinishedLoading(bool ok)
{
    if (!ok) {
        APP_LOG_ERROR(QStringLiteral("The chart page did not load; %1 chart calls dropped").arg(pending_.size()));
        pending_.clear();
        return;
    }
    loaded_ = true;
    const QList<PendingCall> waiting = std::exchange(pending_, {});
    for (const PendingCall &pendingCall : waiting)
        page_.runFunction(pendingCall.function, pendingCall.arguments, pendingCall.done);
}

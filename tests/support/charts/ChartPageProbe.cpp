#include "support/charts/ChartPageProbe.h"

#include "stats/charts/ChartPageModule.h"
#include "stats/charts/ChartScriptBridge.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

constexpr int kTimeoutMs = 10000;

// The answer outlives a wait that gave up, so a late callback writes into it harmlessly.
struct Answer {
    bool arrived = false;
    QVariant value;
};

} // namespace

namespace ChartPageProbe {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

std::unique_ptr<ChartPage> requestPage(ChartPageModule &module, QWidget *parent)
{
    auto page = std::make_shared<std::optional<std::unique_ptr<ChartPage>>>();
    module.requestChartPage(parent, [page](std::unique_ptr<ChartPage> made) { *page = std::move(made); });
    if (!waitUntil([&] { return page->has_value(); }, kTimeoutMs))
        return nullptr;
    return std::move(**page);
}

QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments)
{
    auto answer = std::make_shared<Answer>();
    bridge.call(function, arguments, [answer](const QVariant &result) {
        answer->value = result;
        answer->arrived = true;
    });
    if (!waitUntil([&] { return answer->arrived; }, kTimeoutMs))
        return {};
    return answer->value;
}

QVariantMap chartState(ChartScriptBridge &bridge, const QString &name)
{
    return call(bridge, QStringLiteral("chartState"), {name}).toMap();
}

bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points)
{
    return waitUntil(
        [&] {
            const QVariantList sets = chartState(bridge, name).value(QStringLiteral("datasets")).toList();
            if (sets.isEmpty())
                return false;
            for (const QVariant &set : sets)
                if (set.toMap().value(QStringLiteral("data")).toList().size() != points)
                    return false;
            return true;
        },
        kTimeoutMs);
}

} // namespace ChartPageProbe

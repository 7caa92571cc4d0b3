#include "support/charts/ChartPageProbe.h"

#include "stats/charts/ChartScriptBridge.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

constexpr int kTimeoutMs = 10000;

// The answer outlives a wait that gave up, so a late callback writes into it harmlessly.
struct Answer {
    bool arrived = false;
    QVariant value;
};

QVariant waitFor(const std::shared_ptr<Answer> &answer)
{
    QTest::qWaitFor([&] { return answer->arrived; }, kTimeoutMs);
    return answer->value;
}

} // namespace

namespace ChartPageProbe {

QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments)
{
    auto answer = std::make_shared<Answer>();
    bridge.call(function, arguments, [answer](const QVariant &result) {
        answer->value = result;
        answer->arrived = true;
    });
    return waitFor(answer);
}

QVariantMap chartState(ChartScriptBridge &bridge, const QString &name)
{
    return call(bridge, QStringLiteral("chartState"), {name}).toMap();
}

bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points)
{
    return QTest::qWaitFor([&] {
        const QVariantList sets = chartState(bridge, name).value(QStringLiteral("datasets")).toList();
        if (sets.isEmpty())
            return false;
        for (const QVariant &set : sets)
            if (set.toMap().value(QStringLiteral("data")).toList().size() != points)
                return false;
        return true;
    }, kTimeoutMs);
}

QVariant evaluate(QWidget *view, const QString &script)
{
    auto *webView = qobject_cast<QWebEngineView *>(view);
    if (!webView)
        return {};
    auto answer = std::make_shared<Answer>();
    webView->page()->runJavaScript(script, [answer](const QVariant &result) {
        answer->value = result;
        answer->arrived = true;
    });
    return waitFor(answer);
}

} // namespace ChartPageProbe

#include "support/charts/ChartPageProbe.h"

#include "stats/charts/ChartScriptBridge.h"

#include <QTest>

#include <memory>

namespace {

constexpr int kTimeoutMs = 10000;

// The answer outlives a wait that gave up, so a late callback writes into it harmlessly.
struct Answer {
    bool arrived = false;
    QVariant value;
};

} // namespace

namespace ChartPageProbe {

QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments)
{
    auto answer = std::make_shared<Answer>();
    bridge.call(function, arguments, [answer](const QVariant &result) {
        answer->value = result;
        answer->arrived = true;
    });
    if (!QTest::qWaitFor([&] { return answer->arrived; }, kTimeoutMs))
        return {};
    return answer->value;
}

QVariantMap chartState(ChartScriptBridge &bridge, const QString &name)
{
    return call(bridge, QStringLiteral("chartState"), {name}).toMap();
}

bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points)
{
    return QTest::qWaitFor(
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

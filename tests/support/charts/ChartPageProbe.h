#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>

class ChartScriptBridge;
class QWebEngineView;
class QWidget;

// Reads the chart page back for tests: runs its functions and plain script, waiting for the answers.
namespace ChartPageProbe {

// The function's answer through the bridge; an invalid value when none came in time.
QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments);
// The chart's labels, data sets and resolved options as the page holds them; empty for an unknown chart.
QVariantMap chartState(ChartScriptBridge &bridge, const QString &name);
// Waits until the chart shows that many points in each line.
bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points);
// Plain script in the page of the view (a web view of the chart page module).
QVariant evaluate(QWidget *view, const QString &script);

} // namespace ChartPageProbe

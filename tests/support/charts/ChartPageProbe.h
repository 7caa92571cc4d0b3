#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>

class ChartScriptBridge;

// Reads the chart page back for tests through the bridge, waiting for the answers. It does not
// link the web engine, so a test using it loads the engine as the program does: with the module.
namespace ChartPageProbe {

// The function's answer through the bridge; an invalid value when none came in time.
QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments);
// The chart's labels, data sets and resolved options as the page holds them; empty for an unknown chart.
QVariantMap chartState(ChartScriptBridge &bridge, const QString &name);
// Waits until the chart shows that many points in each line.
bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points);

} // namespace ChartPageProbe

#pragma once

#include <QJsonArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ChartPage;
class ChartPageModule;
class ChartScriptBridge;
class QWidget;

// Reads the chart page back for tests through the bridge, waiting for the answers. It does not
// link the web engine, so a test using it loads the engine as the program does: with the module.
namespace ChartPageProbe {

// Waits for done() turning the event loop as the program's own loop does. QTest::qWaitFor sleeps
// 10 ms between its turns, which holds up every step the web engine takes on this thread: a page
// then takes seconds to load instead of a fraction of one.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// A page of the module, waited for; null when none came.
std::unique_ptr<ChartPage> requestPage(ChartPageModule &module, QWidget *parent);

// The function's answer through the bridge; an invalid value when none came in time.
QVariant call(ChartScriptBridge &bridge, const QString &function, const QJsonArray &arguments);
// The chart's labels, data sets and resolved options as the page holds them; empty for an unknown chart.
QVariantMap chartState(ChartScriptBridge &bridge, const QString &name);
// Waits until the chart shows that many points in each line.
bool waitForPoints(ChartScriptBridge &bridge, const QString &name, int points);

} // namespace ChartPageProbe

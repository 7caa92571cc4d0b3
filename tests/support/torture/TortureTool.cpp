#include "support/torture/TortureTool.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>

QJsonObject runTortureTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(SIP_TORTURE_TOOL), arguments);
    if (!tool.waitForStarted(10000))
        return {{"error", QStringLiteral("the torture tool did not start: ") + tool.errorString()}};
    // The event loop keeps running meanwhile: the program under test writes its log into our pipes, and
    // a program blocked on a full pipe would look hung.
    QEventLoop loop;
    QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
    if (tool.state() != QProcess::NotRunning)
        loop.exec();
    const QJsonObject summary = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    if (summary.isEmpty())
        return {{"error", QString::fromUtf8(tool.readAllStandardError())}};
    return summary;
}

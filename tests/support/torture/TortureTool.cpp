#include "support/torture/TortureTool.h"

#include <QJsonDocument>
#include <QProcess>

QJsonObject runTortureTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(SIP_TORTURE_TOOL), arguments);
    if (!tool.waitForFinished(-1))
        return {{"error", QStringLiteral("the torture tool did not run: ") + tool.errorString()}};
    const QJsonObject summary = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    if (summary.isEmpty())
        return {{"error", QString::fromUtf8(tool.readAllStandardError())}};
    return summary;
}

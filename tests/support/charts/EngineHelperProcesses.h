#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The web engine's helper processes (zygotes, renderers, utilities) and the chart host started
// below a process, and the engine's libraries in this one, as /proc shows them.
namespace EngineHelperProcesses {

struct Helper {
    qint64 pid = 0;
    // Its "--type=" argument: "zygote", "renderer", "utility", ...
    QString type;
};

// Every helper below that process (by default this one), however deep.
QList<Helper> below(qint64 root = 0);
// Only its renderer processes.
QList<qint64> renderersBelow(qint64 root = 0);
// The chart host processes below that process.
QList<qint64> chartHostsBelow(qint64 root = 0);
// The web engine's files this process has mapped: its libraries, once loaded.
QStringList webEngineLibrariesMapped();

} // namespace EngineHelperProcesses

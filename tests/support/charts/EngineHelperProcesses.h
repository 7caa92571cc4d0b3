#pragma once

#include <QList>
#include <QString>

// The web engine's helper processes (zygotes, renderers, utilities) started below a process, as
// /proc shows them.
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

} // namespace EngineHelperProcesses

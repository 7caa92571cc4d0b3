#pragma once

#include <QJsonObject>
#include <QStringList>

// Runs the SIP torture tool (tests/support/torture/sip-torture) to its end with these arguments; its JSON
// summary ("sent", "hangs", "seconds", "perSecond"), or an object with "error" when it failed to run.
QJsonObject runTortureTool(const QStringList &arguments);

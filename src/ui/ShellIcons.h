#pragma once

#include <QIcon>
#include <QString>

// The images of the windows, drawn in code by name ("tab-bar-contacts", "tab-bar-contacts-filled",
// "Reconnect", "Dismiss", "Connection_status_connected", ...), so they stay sharp at any screen scale.
namespace ShellIcons {

// A null icon for a name it does not know.
QIcon icon(const QString &name);

QIcon applicationIcon();

} // namespace ShellIcons

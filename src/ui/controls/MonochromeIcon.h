#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The one-colour images of the windows (resources/images), drawn from their SVG at whatever size and
// screen scale is asked for, in the colour of the state: off, and on (a checked button).
namespace MonochromeIcon {

// name is the file's base name, "call-hold" for resources/images/call-hold.svg.
QIcon icon(const QString &name, const QColor &off, const QColor &on);

} // namespace MonochromeIcon

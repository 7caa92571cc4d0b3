#pragma once

// Our own view of controls for screen readers, where Qt's falls short: buttons whose actions do
// what a click does, page tabs, links, the tab strip, toasts as alerts. Installed once, right
// after the application object is made and before any window is.
namespace AccessibleControls {

void install();

} // namespace AccessibleControls

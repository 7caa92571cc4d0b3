#pragma once

#include <functional>

class QWidget;

// Escape anywhere on a screen does the screen's cancel or close (cancel a call, decline, close
// what is open, go back).
namespace EscapeKey {

void onEscape(QWidget *screen, const std::function<void()> &action);

} // namespace EscapeKey

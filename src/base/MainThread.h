#pragma once

#include <functional>

// Runs work on the GUI thread, always queued, so callers never re-enter themselves.
namespace MainThread {

bool isCurrent();

// Queues the function to the GUI thread's event loop, also when called from it.
void dispatch(std::function<void()> work);

// Runs the function right away on the GUI thread, otherwise queues it there.
void runOrDispatch(std::function<void()> work);

} // namespace MainThread

#pragma once

// The statistics window of the current call, as the engine holds it.
class StatisticsWindow {
public:
    virtual ~StatisticsWindow() = default;
    // Shows the window, or brings it to the front when it is shown already.
    virtual void showAndRaise() = 0;
    virtual void close() = 0;
};

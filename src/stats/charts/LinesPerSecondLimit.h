#pragma once

#include <QElapsedTimer>

// A bound on the lines taken in each second: once a second's lines are spent, the rest of that
// second's lines are dropped.
class LinesPerSecondLimit {
public:
    enum class Line { Taken, FirstDropped, Dropped };

    explicit LinesPerSecondLimit(int linesPerSecond);

    // True while the lines of the current second are spent: a line now is dropped unread.
    bool spent();
    // Counts one line against the current second; the first one too many says so.
    Line take();

private:
    void startSecondIfDue();

    int linesPerSecond_;
    QElapsedTimer second_;
    int taken_ = 0;
};

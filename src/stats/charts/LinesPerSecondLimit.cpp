#include "stats/charts/LinesPerSecondLimit.h"

LinesPerSecondLimit::LinesPerSecondLimit(int linesPerSecond)
    : linesPerSecond_(linesPerSecond)
{
    second_.start();
}

bool LinesPerSecondLimit::spent()
{
    startSecondIfDue();
    return taken_ > linesPerSecond_;
}

LinesPerSecondLimit::Line LinesPerSecondLimit::take()
{
    startSecondIfDue();
    if (taken_ > linesPerSecond_)
        return Line::Dropped;
    ++taken_;
    return taken_ > linesPerSecond_ ? Line::FirstDropped : Line::Taken;
}

void LinesPerSecondLimit::startSecondIfDue()
{
    if (second_.elapsed() < 1000)
        return;
    second_.restart();
    taken_ = 0;
}

#include "support/charts/ShownStatisticsWindow.h"

#include "stats/MRXStatisticsViewController.h"

#include <QApplication>

MRXStatisticsViewController *shownStatisticsWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MRXStatisticsViewController *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

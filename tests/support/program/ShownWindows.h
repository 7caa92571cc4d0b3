#pragma once

#include <QList>
#include <QRect>
#include <QString>

// A top-level window the test's X server shows now, read from outside with xwininfo.
struct ShownWindow {
    quint64 id = 0;
    QString name;
    QRect geometry;
};

// Every top-level window mapped and viewable on the screen, bottom to top.
QList<ShownWindow> shownTopLevelWindows();

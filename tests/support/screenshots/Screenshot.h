#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

class QWidget;

// Saves what the screen shows of the window as build/screenshots/<name>.png (or in the folder
// SOFTPHONE_SCREENSHOT_DIR names), once what was changed in it is painted; false when it could not.
bool saveScreenshot(QWidget *window, const QString &name);
// Whether the window's screenshot of that name shows the widget as it is now: the widget's place in
// the picture holds what it paints (its background aside).
bool screenshotShows(const QString &name, QWidget *widget);
// The same for another program's window, by its X window id.
bool saveWindowScreenshot(quint64 windowId, const QString &name);
// The same, for a window in which a part fades in and out on a dark ground (a ringing call's
// picture): of the frames shown over the period, the one in which the window is brightest, the
// fading part at its fullest.
bool saveBrightestWindowScreenshot(quint64 windowId, const QString &name, std::chrono::milliseconds period);

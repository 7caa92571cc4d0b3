#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Saves what the screen shows of the window as build/screenshots/<name>.png (or in the folder
// SOFTPHONE_SCREENSHOT_DIR names); false when it could not.
bool saveScreenshot(QWidget *window, const QString &name);
// The same for another program's window, by its X window id.
bool saveWindowScreenshot(quint64 windowId, const QString &name);

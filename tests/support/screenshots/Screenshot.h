#pragma once

#include <QString>

class QWidget;

// Saves what the screen shows of the window as build/screenshots/<name>.png; false when it could not.
bool saveScreenshot(QWidget *window, const QString &name);

#pragma once

#include <QString>
#include <QTime>

// The settings tab's greeting by time of day.
namespace Greeting {

// "Morning!" up to 10 o'clock, "Afternoon!" from 11 to 15, "Evening!" from 16.
QString getPartOfTheDayFromCurrentTime(const QTime &now = QTime::currentTime());

} // namespace Greeting

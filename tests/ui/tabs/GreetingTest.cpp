/*
 * Checks the greeting at each boundary hour: "Morning!" from midnight to 10:59, "Afternoon!" from
 * 11:00 to 15:59, and "Evening!" from 16:00 to 23:59.
 */
#include "ui/tabs/Greeting.h"

#include <gtest/gtest.h>

TEST(Greeting, ByHour)
{
    const std::pair<QTime, QString> cases[]
        = {{QTime(0, 0), "Morning!"},     {QTime(10, 59), "Morning!"}, {QTime(11, 0), "Afternoon!"},
           {QTime(15, 59), "Afternoon!"}, {QTime(16, 0), "Evening!"},  {QTime(23, 59), "Evening!"}};
    for (const auto &[time, expected] : cases)
        EXPECT_EQ(Greeting::getPartOfTheDayFromCurrentTime(time), expected) << time.toString().toStdString();
}

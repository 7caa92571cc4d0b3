/*
 * Checks that the OS version is non-empty, the version is the Qt application's, and the model name
 * is read from a given file.
 */
#include "services/SystemDescription.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(SystemDescription, NamesTheSystemTheModelAndTheVersion)
{
    EXPECT_FALSE(SystemDescription::getOSVersion().isEmpty());
    EXPECT_EQ(SystemDescription::getApplicationVersion(), QCoreApplication::applicationVersion());

    QTemporaryFile model;
    ASSERT_TRUE(model.open());
    model.write("Standard PC (Q35 + ICH9, 2009)\n");
    model.close();
    // The trailing newline is trimmed; a missing file gives an empty string.
    EXPECT_EQ(SystemDescription::getDeviceModelName(model.fileName()), "Standard PC (Q35 + ICH9, 2009)");
    EXPECT_EQ(SystemDescription::getDeviceModelName("/nonexistent/product_name"), "");
}

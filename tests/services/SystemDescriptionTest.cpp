#include "services/SystemDescription.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(Utilities, KeypadTags)
{
    const std::pair<int, QString> cases[]
        = {{999, ""}, {1000, "0"}, {1005, "5"}, {1009, "9"}, {1010, "*"}, {1011, "#"}, {1012, ""}, {-1, ""}};
    for (const auto &[tag, expected] : cases)
        EXPECT_EQ(Utilities::getEquivalentCharacterFor(tag), expected) << tag;
}

TEST(Utilities, GreetingByHour)
{
    const std::pair<QTime, QString> cases[]
        = {{QTime(0, 0), "Morning!"},     {QTime(10, 59), "Morning!"}, {QTime(11, 0), "Afternoon!"},
           {QTime(15, 59), "Afternoon!"}, {QTime(16, 0), "Evening!"},  {QTime(23, 59), "Evening!"}};
    for (const auto &[time, expected] : cases)
        EXPECT_EQ(Utilities::getPartOfTheDayFromCurrentTime(time), expected) << time.toString().toStdString();
}

TEST(Utilities, CallScreenRecordFallsBackToTheNumberAndOutgoing)
{
    const User unnamed = Utilities::createUserWithDisplayName({}, "+4930123", {}, {});
    EXPECT_EQ(unnamed.displayName, "+4930123");
    EXPECT_EQ(unnamed.extension, "+4930123");
    EXPECT_EQ(unnamed.callType, "outgoing");

    const User named = Utilities::createUserWithDisplayName("Ada", "201", {}, "incoming");
    EXPECT_EQ(named.displayName, "Ada");
    EXPECT_EQ(named.callType, "incoming");
}

TEST(Utilities, SystemDescription)
{
    EXPECT_FALSE(Utilities::getOSVersion().isEmpty());
    EXPECT_EQ(Utilities::getApplicationVersion(), QCoreApplication::applicationVersion());

    QTemporaryFile model;
    ASSERT_TRUE(model.open());
    model.write("Standard PC (Q35 + ICH9, 2009)\n");
    model.close();
    EXPECT_EQ(Utilities::getDeviceModelName(model.fileName()), "Standard PC (Q35 + ICH9, 2009)");
    EXPECT_EQ(Utilities::getDeviceModelName("/nonexistent/product_name"), "");
}

TEST(Utilities, PhoneLabelIcons)
{
    const std::pair<QString, QString> cases[] = {
        {"_$!<Mobile>!$_", "Detailed_contact_Mobile"},
        {"_$!<iPhone>!$_", "Detailed_contact_Mobile"},
        {"_$!<Work>!$_", "Detailed_contact_Work"},
        {"_$!<Main>!$_", "Detailed_contact_Work"},
        {"_$!<Home>!$_", "Detailed_contact_Home"},
        {"_$!<Email>!$_", "Detailed_contact_email"},
        {"Fax", "Detailed_contact_Mobile"},
    };
    for (const auto &[label, icon] : cases)
        EXPECT_EQ(Utilities::getImageNameForPhoneTypeString(label), icon) << label.toStdString();
    EXPECT_EQ(Utilities::getImageNameForPhoneType(3), "Email");
    EXPECT_TRUE(Utilities::getImageNameForPhoneType(4).isNull());
}

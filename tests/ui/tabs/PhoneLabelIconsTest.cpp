/*
 * Checks which icon name each phone label gets: mobile-like and unknown labels such as "Fax" give
 * the mobile icon, "Main" shares the work icon, numeric type 3 gives "Email" and type 4 a null
 * string.
 */
#include "ui/tabs/PhoneLabelIcons.h"

#include <gtest/gtest.h>

TEST(PhoneLabelIcons, ByLabelAndByType)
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
        EXPECT_EQ(PhoneLabelIcons::getImageNameForPhoneTypeString(label), icon) << label.toStdString();
    EXPECT_EQ(PhoneLabelIcons::getImageNameForPhoneType(3), "Email");
    EXPECT_TRUE(PhoneLabelIcons::getImageNameForPhoneType(4).isNull());
}

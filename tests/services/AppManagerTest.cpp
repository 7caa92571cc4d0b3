/*
 * Checks AppManager against the stored user defaults: the ring tone chosen on first launch and
 * kept afterwards, the theme colours derived from a base colour, and the logged-in user. Each test
 * makes a TempDataFolder before the manager.
 */
#include "services/AppManager.h"
#include "base/UserDefaults.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

TEST(AppManager, FirstLaunchSelectsAndStoresTheDefaultRingTone)
{
    TempDataFolder data;
    AppManager manager;
    EXPECT_EQ(manager.ringToneSelected(), "quillring");
    // The default is written through to the store on first launch, not only returned.
    EXPECT_EQ(UserDefaults::value("ringToneSelected").toString(), "quillring");
    EXPECT_FALSE(manager.doesLoginUserExist());
    EXPECT_EQ(manager.appLogoutType(), 0u);
}

TEST(AppManager, StoredRingToneIsKeptAndReselectingWritesNothing)
{
    TempDataFolder data;
    UserDefaults::setValue("ringToneSelected", "chime");
    AppManager manager;
    EXPECT_EQ(manager.ringToneSelected(), "chime");

    UserDefaults::setValue("ringToneSelected", "changed elsewhere");
    // Selecting the value the manager already holds writes nothing, so the change made behind its
    // back stays; a different value is written.
    manager.setRingToneSelected("chime");
    EXPECT_EQ(UserDefaults::value("ringToneSelected").toString(), "changed elsewhere");

    manager.setRingToneSelected("bells");
    EXPECT_EQ(UserDefaults::value("ringToneSelected").toString(), "bells");
}

TEST(AppManager, ThemeColoursAreUnsetUntilTheMainWindowSetsThem)
{
    TempDataFolder data;
    AppManager manager;
    for (const auto &colour : {manager.appThemeColor(), manager.appTitleBarColor(), manager.appTabBarColor(),
                               manager.appContactFilterColor()})
        EXPECT_FALSE(colour.isValid());

    const QColor base(QStringLiteral("#3C5064"));
    manager.updateApplicationOverallThemeColorWithBaseColor(base);
    EXPECT_EQ(manager.appThemeColor(), base);
    EXPECT_EQ(manager.appContactFilterColor(), base);
    // The title bar and tab bar do not take the base: they get a fixed F2F2F2 grey and a fully
    // opaque colour whose red is 249/255.
    EXPECT_EQ(manager.appTitleBarColor(), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_NEAR(manager.appTabBarColor().redF(), 0.9764705882352941, 1e-6);
    EXPECT_EQ(manager.appTabBarColor().alphaF(), 1.0);
}

TEST(AppManager, LoggedInUserIsHeldUntilCleared)
{
    TempDataFolder data;
    AppManager manager;
    auto user = std::make_shared<User>();
    user->displayName = "Ada";
    manager.setLoggedInUser(user);
    EXPECT_TRUE(manager.doesLoginUserExist());
    // Passing nullptr clears the user.
    manager.setLoggedInUser(nullptr);
    EXPECT_FALSE(manager.doesLoginUserExist());
}

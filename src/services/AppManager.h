#pragma once

#include "services/User.h"

#include <QColor>
#include <QString>

#include <memory>

// Why the user was last signed out: read across sleep and wake, and by the sign-in manager, which
// stores it.
enum MRXAppLogoutType : unsigned {
    eAppLogoutTypeNone = 0,
    eAppLogoutTypeUserSignOut = 1,
    eAppLogoutTypeNetworkLost = 2,
    eAppLogoutTypeSystemSleep = 3,
    eAppLogoutTypeAborted = 5,
};

// State many screens and managers share: the signed-in user, the ring tone, the logout type and
// the theme colours. One instance, made by the assembly and handed to whoever needs it; whether
// the user is signed in is the sign-in manager's to say.
class AppManager {
public:
    AppManager();
    AppManager(const AppManager &) = delete;
    AppManager &operator=(const AppManager &) = delete;

    const std::shared_ptr<User> &loggedInUser() const { return loggedInUser_; }
    void setLoggedInUser(std::shared_ptr<User> user);
    bool doesLoginUserExist() const { return loggedInUser_ != nullptr; }

    const QString &ringToneSelected() const { return ringToneSelected_; }
    // Stores and persists a different name; an equal one changes nothing.
    void setRingToneSelected(const QString &name);

    unsigned appLogoutType() const { return appLogoutType_; }
    void setAppLogoutType(unsigned type) { appLogoutType_ = type; }

    // Invalid colours until the main window sets the theme.
    const QColor &appThemeColor() const { return appThemeColor_; }
    const QColor &appTitleBarColor() const { return appTitleBarColor_; }
    const QColor &appTabBarColor() const { return appTabBarColor_; }
    const QColor &appContactFilterColor() const { return appContactFilterColor_; }
    void updateApplicationOverallThemeColorWithBaseColor(const QColor &base);

private:
    std::shared_ptr<User> loggedInUser_;
    QString ringToneSelected_;
    unsigned appLogoutType_ = eAppLogoutTypeNone;
    QColor appThemeColor_;
    QColor appTitleBarColor_;
    QColor appTabBarColor_;
    QColor appContactFilterColor_;
};

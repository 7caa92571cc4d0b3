#pragma once

#include "services/User.h"

#include <QColor>
#include <QString>

#include <memory>

// Why the user was last signed out, the app-wide copy used across sleep and wake.
enum MRXAppLogoutType : unsigned {
    eAppLogoutTypeNone = 0,
    eAppLogoutTypeUserSignOut = 1,
    eAppLogoutTypeNetworkLost = 2,
    eAppLogoutTypeSystemSleep = 3,
    eAppLogoutTypeAborted = 5,
};

// State many screens and managers share: the signed-in user, the ring tone and the theme colours.
class AppManager {
public:
    static AppManager &sharedManager();

    AppManager();

    bool isLoggedIn() const { return isLoggedIn_; }
    void setIsLoggedIn(bool loggedIn) { isLoggedIn_ = loggedIn; }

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
    bool isLoggedIn_ = false;
    std::shared_ptr<User> loggedInUser_;
    QString ringToneSelected_;
    unsigned appLogoutType_ = eAppLogoutTypeNone;
    QColor appThemeColor_;
    QColor appTitleBarColor_;
    QColor appTabBarColor_;
    QColor appContactFilterColor_;
};

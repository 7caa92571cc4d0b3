#include "services/AppManager.h"

#include "base/Log.h"
#include "base/UserDefaults.h"
#include "services/Colors.h"

namespace {

constexpr auto kRingToneKey = "ringToneSelected";

} // namespace

AppManager::AppManager()
{
    setLoggedInUser(nullptr);
    setRingToneSelected(UserDefaults::value(kRingToneKey, QStringLiteral("quillring")).toString());
}

void AppManager::setLoggedInUser(std::shared_ptr<User> user)
{
    APP_LOG_INFO(
        QStringLiteral("Setting logged in user to %1").arg(user ? user->description() : QStringLiteral("(null)")));
    loggedInUser_ = std::move(user);
}

void AppManager::setRingToneSelected(const QString &name)
{
    if (!ringToneSelected_.isNull() && ringToneSelected_ == name)
        return;
    ringToneSelected_ = name;
    UserDefaults::setValue(kRingToneKey, name);
}

void AppManager::updateApplicationOverallThemeColorWithBaseColor(const QColor &base)
{
    appThemeColor_ = base;
    appTitleBarColor_ = Colors::colorWithHexString(QStringLiteral("F2F2F2"));
    appTabBarColor_ = QColor::fromRgbF(249.0f / 255.0f, 249.0f / 255.0f, 249.0f / 255.0f, 1.0f);
    appContactFilterColor_ = base;
}

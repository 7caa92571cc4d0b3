#include "ui/main/ViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "services/Colors.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "ui/ShellIcons.h"
#include "ui/SingleSignOn.h"
#include "ui/calls/CallFailureText.h"
#include "ui/controls/MRXBadgeView.h"
#include "ui/controls/MRXCustomTabViewButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/controls/TabStrip.h"
#include "ui/controls/TextEntry.h"
#include "ui/main/ProfileHeader.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kVoicemailBadgeCountDidChange = QStringLiteral("kVoicemailBadgeCountDidChange");
constexpr int kToastTop = 8;

struct TabButtonLook {
    const char *objectName;
    const char *titleKey;
    const char *image;
};

const std::array<TabButtonLook, ViewController::kTabCount> kTabButtons{{
    {"settingsTabButton", "tab_settings", "tab-bar-settings"},
    {"contactsTabButton", "tab_contacts", "tab-bar-contacts"},
    {"recentsTabButton", "tab_recent", "tab-bar-recents"},
    {"dialpadTabButton", "tab_dial", "tab-bar-dialpad"},
}};

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

ViewController::ViewController(const ScreenEnvironment &environment, QWidget *parent)
    : RootScreenWidget(environment, parent)
    , header_(new ProfileHeader(environment.headerFade, this))
    , tabArea_(new QWidget(this))
    , tabViewCtrl_(new QStackedWidget(tabArea_))
    , voicemailTabButton_(new MRXCustomTabViewButton(this))
    , badgeTextView_(new MRXBadgeView(voicemailTabButton_))
{
    setObjectName(QStringLiteral("ViewController"));
    AppManager &app = environment.appManager;
    app.updateApplicationOverallThemeColorWithBaseColor(Colors::colorWithHexString(QStringLiteral("3C5064")));
    header_->setFixedHeight(kHeaderHeight);
    paintBackground(header_, app.appThemeColor());

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                       [this](const Notification &) { reachabilityChanged(); });
    center.addObserver(this, kVoicemailBadgeCountDidChange,
                       [this](const Notification &) { didUpdateVMBadgeWithCount(); });

    auto *strip = new TabStrip(this);
    strip->setObjectName(QStringLiteral("tabBarbuttonsBackgroundView"));
    strip->setFixedHeight(kTabStripHeight);
    paintBackground(strip, app.appTabBarColor());
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    for (int index = 0; index < kTabCount; ++index) {
        auto *button = new MRXCustomTabViewButton(strip);
        button->setObjectName(QLatin1String(kTabButtons[index].objectName));
        button->setProperty("tag", index);
        setupTabBarButton(button, QLatin1String(kTabButtons[index].titleKey), QLatin1String(kTabButtons[index].image),
                          QLatin1String(kTabButtons[index].image) + QStringLiteral("-filled"));
        button->setStripColor(app.appTabBarColor());
        connect(button, &QToolButton::clicked, this, [this, index] { tabItemSelected(index); });
        stripLayout->addWidget(button);
        tabButtons_[index] = button;
    }
    voicemailTabButton_->setParent(strip);
    voicemailTabButton_->setObjectName(QStringLiteral("voicemailTabButton"));
    voicemailTabButton_->setCheckable(false);
    setupTabBarButton(voicemailTabButton_, QStringLiteral("tab_voicemail"), QStringLiteral("tab-bar-voicemail"),
                      QString());
    voicemailTabButton_->setStripColor(app.appTabBarColor());
    connect(voicemailTabButton_, &QToolButton::clicked, this, &ViewController::voicemailButtonPressed);
    stripLayout->addWidget(voicemailTabButton_);
    badgeTextView_->setObjectName(QStringLiteral("badgeTextView"));
    badgeTextView_->setAccessibleName(StringTable::text(QStringLiteral("accessible_voicemail_badge")));
    badgeTextView_->hide();

    addTabBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(tabArea_, 1);
    layout->addWidget(strip);

    orderTabStripAfterPages();

    updateProfilePostSuccessfulLogin();
    becomeCurrentRootScreen();
    becomeLoginDelegate();
}

void ViewController::addTabBar()
{
    auto *tabLayout = new QStackedLayout(tabArea_);
    tabLayout->setStackingMode(QStackedLayout::StackAll);
    tabLayout->addWidget(tabViewCtrl_);
    tabViewCtrl_->setObjectName(QStringLiteral("TabBarController"));
    for (int index = 0; index < kTabCount; ++index) {
        auto *placeholder = new QWidget(tabViewCtrl_);
        placeholder->setObjectName(QStringLiteral("tabPlaceholder%1").arg(index));
        placeholder->setAccessibleName(StringTable::text(QLatin1String(kTabButtons[index].titleKey)));
        tabViewCtrl_->addWidget(placeholder);
    }
    tabViewCtrl_->setCurrentIndex(ContactsTab);
    tabItemTypeSelected_ = ContactsTab;
    proceedToSelectTabItemAtIndex(ContactsTab);
}

void ViewController::setupTabBarButton(MRXCustomTabViewButton *button, const QString &titleKey, const QString &image,
                                       const QString &selectedImage)
{
    button->setTitle(StringTable::text(titleKey));
    button->setImages(ShellIcons::icon(image),
                      selectedImage.isEmpty() ? ShellIcons::icon(image) : ShellIcons::icon(selectedImage));
}

void ViewController::setTabContent(int index, QWidget *content)
{
    if (index < 0 || index >= kTabCount || !content)
        return;
    QWidget *old = tabViewCtrl_->widget(index);
    tabViewCtrl_->insertWidget(index, content);
    tabViewCtrl_->removeWidget(old);
    old->deleteLater();
    tabViewCtrl_->setCurrentIndex(lastSelectedTabIndex_);
    orderTabStripAfterPages();
}

void ViewController::orderTabStripAfterPages()
{
    // Tab goes down the window: the shown page, then the strip at its foot from left to right.
    setTabOrder(tabViewCtrl_, tabButtons_[0]);
    for (int index = 0; index + 1 < kTabCount; ++index)
        setTabOrder(tabButtons_[index], tabButtons_[index + 1]);
    setTabOrder(tabButtons_[kTabCount - 1], voicemailTabButton_);
}

void ViewController::focusSelectedTab()
{
    if (QWidget *page = tabViewCtrl_->currentWidget())
        page->setFocus();
}

int ViewController::selectedTab() const
{
    return tabViewCtrl_->currentIndex();
}

void ViewController::showTabWithoutChoosing(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    tabViewCtrl_->setCurrentIndex(index);
    proceedToSelectTabItemAtIndex(index);
}

void ViewController::tabItemSelected(int index)
{
    tabViewCtrl_->setCurrentIndex(index);
    tabItemTypeSelected_ = index;
    proceedToSelectTabItemAtIndex(index);
}

void ViewController::proceedToSelectTabItemAtIndex(int index)
{
    if (index >= 0 && index < kTabCount)
        tabButtons_[index]->setSelected(true);
    if (lastSelectedTabIndex_ != index && lastSelectedTabIndex_ >= 0 && lastSelectedTabIndex_ < kTabCount)
        tabButtons_[lastSelectedTabIndex_]->setSelected(false);
    lastSelectedTabIndex_ = index;
}

void ViewController::setTabViewButtonEnableStateTo(bool enabled)
{
    for (int index : {ContactsTab, RecentsTab, DialpadTab})
        tabButtons_[index]->setEnabled(enabled);
}

void ViewController::showCallOverlay(QWidget *callScreen)
{
    if (callOverlay_ || !callScreen)
        return;
    callOverlay_ = callScreen;
    callScreen->setParent(tabArea_);
    static_cast<QStackedLayout *>(tabArea_->layout())->addWidget(callScreen);
    callScreen->show();
    callScreen->raise();
    hidePagesUnderCallOverlay();
}

void ViewController::hidePagesUnderCallOverlay()
{
    // A field the user is typing in keeps the keyboard: its page stays under the call screen
    // until the focus leaves the field, as a hidden field would hand the focus on.
    QWidget *typing = QApplication::focusWidget();
    if (!TextEntry::takesTypedText(typing) || !tabViewCtrl_->isAncestorOf(typing)) {
        tabViewCtrl_->hide();
        return;
    }
    delete coveredPagesWatch_;
    coveredPagesWatch_ = new QObject(this);
    connect(qApp, &QApplication::focusChanged, coveredPagesWatch_, [this, typing](QWidget *, QWidget *now) {
        if (!now || now == typing)
            return;
        coveredPagesWatch_->deleteLater();
        if (callOverlay_)
            tabViewCtrl_->hide();
    });
}

void ViewController::removeCallOverlay()
{
    delete coveredPagesWatch_;
    if (callOverlay_) {
        callOverlay_->hide();
        callOverlay_->deleteLater();
        callOverlay_ = nullptr;
    }
    tabViewCtrl_->show();
    tabViewCtrl_->setCurrentIndex(tabItemTypeSelected_);
    proceedToSelectTabItemAtIndex(tabItemTypeSelected_);
}

void ViewController::updateProfilePostSuccessfulLogin()
{
    APP_LOG_INFO(QStringLiteral("USER PROFILE UPDATED"));
    const std::shared_ptr<User> user = environment().appManager.loggedInUser();
    if (!user)
        return;
    APP_LOG_INFO(QStringLiteral("USER PROFILE UPDATED for : %1").arg(user->displayName));
    QMetaObject::invokeMethod(
        this,
        [this, user] {
            setTabViewButtonEnableStateTo(true);
            tabItemSelected(ContactsTab);
            voicemailTabButton_->setEnabled(true);
            APP_LOG_INFO(QStringLiteral("Set status as %1").arg(user->displayName));
            header_->showUser(user->avatarImage, user->displayName, user->extension, true);
        },
        Qt::QueuedConnection);
}

void ViewController::showLogoutState()
{
    APP_LOG_INFO(QStringLiteral("showLogoutState"));
    APP_LOG_INFO(QStringLiteral("Set status as Logged out"));
    voicemailTabButton_->setEnabled(false);
    header_->showUser(QImage(), StringTable::text(QStringLiteral("logged_out")), QString(), false);
    updateProfilePostSuccessfulLogin();
}

bool ViewController::showToastWithMessage(const QString &message, bool actionButton, int toastType,
                                          int reconnectDuration)
{
    // The countdown to the next attempt is the one sign of a connection being retried.
    if (toastType == MRXRootScreen::ToastPersistent && reconnectDuration > 0)
        header_->showConnection(ProfileHeader::Connection::Reconnecting);
    return RootScreenWidget::showToastWithMessage(message, actionButton, toastType, reconnectDuration);
}

bool ViewController::showVoicemailButton(bool show)
{
    QMetaObject::invokeMethod(
        this, [this, show] { voicemailTabButton_->setEnabled(show); }, Qt::QueuedConnection);
    return true;
}

bool ViewController::didLogout()
{
    QMetaObject::invokeMethod(this, &ViewController::showLogoutState, Qt::QueuedConnection);
    return true;
}

void ViewController::didUpdateVMBadgeWithCount()
{
    const std::optional<QString> count = environment().unreadVoicemailCount();
    APP_LOG_INFO(QStringLiteral("Unread voicemail count %1").arg(count.value_or(QStringLiteral("(null)"))));
    QMetaObject::invokeMethod(
        this, [this, count] { updateVoicemailBadgeWithCount(count); }, Qt::QueuedConnection);
}

void ViewController::updateVoicemailBadgeWithCount(const std::optional<QString> &count)
{
    const int unread = count ? count->toInt() : 0;
    if (unread < 1) {
        badgeTextView_->hide();
        voicemailTabButton_->setAccessibleName(voicemailTabButton_->ttl());
        return;
    }
    badgeTextView_->updateBadgeValue(unread >= 100 ? QStringLiteral("99+") : QString::number(unread));
    voicemailTabButton_->setAccessibleName(QStringLiteral("%1, %2 %3")
                                               .arg(voicemailTabButton_->ttl(), badgeTextView_->text(),
                                                    StringTable::text(QStringLiteral("accessible_unread_messages"))));
    placeBadge();
    badgeTextView_->show();
    badgeTextView_->raise();
}

void ViewController::placeBadge()
{
    // Beside the top right of the button's image, so the image stays visible.
    const QRect button = voicemailTabButton_->rect();
    badgeTextView_->move(button.center().x() + voicemailTabButton_->iconSize().width() / 2, 2);
}

void ViewController::voicemailButtonPressed()
{
    const std::shared_ptr<User> user = environment().appManager.loggedInUser();
    const QString number = user ? user->voicemailNumber : QString();
    if (number.isEmpty()) {
        showToastWithMessage(StringTable::text(voicemailMissingReason()), false, MRXToastTypePlain, 0);
        return;
    }
    if (!environment().isNetworkReachable())
        return;
    // The guarded start refuses a second call or an incomplete sign-in with its toast.
    auto entry = std::make_shared<User>();
    entry->displayName = StringTable::text(QStringLiteral("my_voicemail"));
    entry->extension = number;
    environment().placeCall(number, entry);
}

QString ViewController::voicemailMissingReason() const
{
    // While the sign-in is not complete the box is not known yet: the reason is the one a call gets.
    const CallStartRefusal refusal = environment().voipCallManager.refusalForNewCall();
    switch (refusal) {
    case CallStartRefusal::NotSignedIn:
    case CallStartRefusal::Reconnecting:
    case CallStartRefusal::WaitingToRetry:
        return CallFailureText::keyForRefusal(refusal);
    default:
        return QStringLiteral("voicemail_not_configured");
    }
}

void ViewController::reachabilityChanged()
{
    const bool reachable = environment().isNetworkReachable();
    becomeLoginDelegate();
    loginManager().handleNetworkReachabilityState(reachable);
    if (!reachable)
        header_->showConnection(ProfileHeader::Connection::Offline);
    else if (loginManager().signInState() == SignInStateSigningIn)
        header_->showConnection(ProfileHeader::Connection::Connecting);
}

void ViewController::performLogoutForType(unsigned)
{
    environment().singleSignOn.deleteSavedRecord();
    becomeLoginDelegate();
    MRXLoginManager &login = loginManager();
    if (login.signInState() == SignInStateSignedIn)
        APP_LOG_INFO(QStringLiteral("Loging out a signed in user"));
    else if (login.isSignInUnderWay())
        APP_LOG_INFO(QStringLiteral("Signing in is happening, Abort it !!! "));
    // Whatever runs (the session, or an attempt such as the wake's re-sign-in) reports its end.
    // Between sign-ins (a refused sign-in) there is nothing to end, but the sign-out still holds:
    // nothing signs in again by itself.
    if (!login.signOut())
        showLoginWindow();
}

bool ViewController::userDidSignout()
{
    switch (loginManager().appLogoutType()) {
    case eAppLogoutTypeUserSignOut:
        showLoginWindow();
        break;
    case eAppLogoutTypeNetworkLost:
        showLogoutState();
        break;
    default:
        break;
    }
    return true;
}

bool ViewController::didAbortConnectionSuccessfully()
{
    loginManager().setAppLogoutType(eAppLogoutTypeUserSignOut);
    showLoginWindow();
    return true;
}

bool ViewController::userDidSuccessfullyRegister()
{
    updateProfilePostSuccessfulLogin();
    return true;
}

bool ViewController::didFailToRegisterWithError(const Error &, const QString &, const QString &description)
{
    header_->showConnection(ProfileHeader::Connection::Offline);
    showToastWithMessage(description, false, MRXToastTypePlain, 0);
    return true;
}

bool ViewController::userDidFailToLogout(const Error &, const QString &title, const QString &description)
{
    APP_LOG_ERROR(QStringLiteral("title : %1 desc : %2").arg(title, description));
    return true;
}

void ViewController::showLoginWindow()
{
    QMetaObject::invokeMethod(this, &ViewController::loginWindowRequested, Qt::QueuedConnection);
}

QWidget *ViewController::toastHost()
{
    return tabArea_;
}

QRect ViewController::toastGeometry(const MRXCustomToastView &banner) const
{
    const int width = tabArea_->width();
    return QRect(0, kToastTop, width, banner.heightForWidth(width));
}

void ViewController::showEvent(QShowEvent *event)
{
    RootScreenWidget::showEvent(event);
    didUpdateVMBadgeWithCount();
}

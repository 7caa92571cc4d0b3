#include "ui/login/MRXLoginViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "services/AppManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/ReconnectionPolicy.h"
#include "ui/SingleSignOn.h"
#include "ui/controls/MRXCustomButton.h"
#include "ui/controls/MRXCustomToastView.h"
#include "ui/login/MRXLoginInProgressViewCOntroller.h"
#include "ui/login/MRXLoginOptionsViewController.h"
#include "ui/login/MRXManualConfigLoginViewController.h"

#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int kToastBottomMargin = 20;

} // namespace

MRXLoginViewController::MRXLoginViewController(const ScreenEnvironment &environment, QWidget *parent)
    : RootScreenWidget(environment, parent)
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("MRXLoginViewController"));
    layout_->setContentsMargins(0, 0, 0, 0);
    NotificationCenter::defaultCenter().addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                                                    [this](const Notification &) { didChangeNetworkStatus(); });
}

void MRXLoginViewController::initiateLoadingOfLoginViews()
{
    becomeCurrentRootScreen();
    if (!environment().isNetworkReachable()) {
        addLoginOptionsVC();
        showNoNetworkToast(MRXToastTypePersistent);
        APP_LOG_ERROR(QStringLiteral("No Network"));
        return;
    }
    verifyAndInitiateLogin();
}

void MRXLoginViewController::verifyAndInitiateLogin()
{
    MRXLoginManager &login = loginManager();
    if (login.hasUserEndedSession()) {
        addLoginOptionsVC();
        return;
    }
    switch (login.signInMode()) {
    case ReconnectionPolicy::SignInModeEmail:
        if (!login.staySignedIn()) {
            addLoginOptionsVC();
        } else if (login.initiateAutoSignInWithDelegate(this)) {
            addProgressView();
        } else {
            // Nothing to sign in with: the form, pre-filled with what is stored, instead of a progress
            // screen that would wait for ever.
            addManualConfigLoginVC();
        }
        break;
    case ReconnectionPolicy::SignInModeToken:
        startSingleSignOn();
        break;
    default:
        break;
    }
}

MRXLoginOptionsViewController *MRXLoginViewController::optionsScreen() const
{
    return qobject_cast<MRXLoginOptionsViewController *>(currentViewController_);
}

MRXManualConfigLoginViewController *MRXLoginViewController::manualScreen() const
{
    return qobject_cast<MRXManualConfigLoginViewController *>(currentViewController_);
}

MRXLoginInProgressViewCOntroller *MRXLoginViewController::progressScreen() const
{
    return qobject_cast<MRXLoginInProgressViewCOntroller *>(currentViewController_);
}

// Screens talk to this root through queued connections: a handler may replace the screen that
// asked.
void MRXLoginViewController::showScreen(QWidget *screen)
{
    if (currentViewController_) {
        currentViewController_->hide();
        currentViewController_->deleteLater();
    }
    currentViewController_ = screen;
    layout_->addWidget(screen);
    screen->show();
    if (toastView())
        toastView()->raise();
    screen->setFocus();
}

void MRXLoginViewController::addLoginOptionsVC()
{
    removeToastView();
    auto *options = new MRXLoginOptionsViewController(environment().currentTime, this);
    connect(options, &MRXLoginOptionsViewController::userDidSelectSignInOption, this,
            &MRXLoginViewController::userDidSelectSignInOption, Qt::QueuedConnection);
    connect(options, &MRXLoginOptionsViewController::verifyAndInitiateLogin, this,
            &MRXLoginViewController::verifyAndInitiateLogin, Qt::QueuedConnection);
    showScreen(options);
    options->ssoSignInButton()->setFocus();
}

void MRXLoginViewController::addManualConfigLoginVC()
{
    const MRXLoginManager &login = loginManager();
    const QString email = MRXLoginManager::getUserEmailAddress();
    const QString account = MRXLoginManager::getUserAccountName();
    auto *form = new MRXManualConfigLoginViewController({email, QString(), account, login.staySignedIn()}, this);
    MRXLoginManager::getUserPassword(
        form, [form, email, account](const QString &password) { form->fillStoredPassword(password, email, account); });
    connect(form, &MRXManualConfigLoginViewController::userDidInitiateLogin, this,
            &MRXLoginViewController::userDidInitiateLogin, Qt::QueuedConnection);
    connect(form, &MRXManualConfigLoginViewController::backToOptions, this, &MRXLoginViewController::addLoginOptionsVC,
            Qt::QueuedConnection);
    showScreen(form);
}

void MRXLoginViewController::addProgressView()
{
    auto *progress = new MRXLoginInProgressViewCOntroller(this);
    connect(progress, &MRXLoginInProgressViewCOntroller::didInitiateAbortConnection, this,
            &MRXLoginViewController::didInitiateAbortConnection, Qt::QueuedConnection);
    showScreen(progress);
}

void MRXLoginViewController::userDidSelectSignInOption(int option)
{
    if (!environment().isNetworkReachable()) {
        showNoNetworkToast(MRXToastTypePersistent);
        return;
    }
    if (option == MRXLoginOptionsViewController::kSingleSignOnTag) {
        startSingleSignOn();
        return;
    }
    if (option == MRXLoginOptionsViewController::kManualFormOption)
        addManualConfigLoginVC();
}

void MRXLoginViewController::userDidInitiateLogin(const QString &email, const QString &password, const QString &account,
                                                  bool staySignedIn)
{
    APP_LOG_INFO(QStringLiteral(" email : %1 , account : %2 staysignedIn :%3").arg(email, account).arg(staySignedIn));
    if (!environment().isNetworkReachable()) {
        showNoNetworkToast(MRXToastTypePlain);
        return;
    }
    addProgressView();
    loginManager().signInWithUserEmail(email, password, account, staySignedIn, this);
}

void MRXLoginViewController::didInitiateAbortConnection()
{
    APP_LOG_INFO(QStringLiteral("didInitiateAbortConnection"));
    // With the network gone the progress screen cancels by itself: that is no choice of the user's,
    // and the network's return may sign in again. The user's own cancel is final.
    const bool usersChoice = environment().isNetworkReachable();
    // A cancelled single sign-on forgets its record and tokens as a sign-out does, so the next one
    // goes through the browser again.
    const bool singleSignOn
        = singleSignOnUnderWay_ || loginManager().signInMode() == ReconnectionPolicy::SignInModeToken;
    if (usersChoice && singleSignOn)
        environment().singleSignOn.deleteSavedRecord();
    if (singleSignOnUnderWay_) {
        environment().singleSignOn.cancelAuthorization();
        return;
    }
    if (usersChoice)
        loginManager().updateAndStoreLogoutType(eAppLogoutTypeAborted);
    loginManager().abortConnection();
}

// The browser does the signing in: the progress screen waits for its answer and can cancel it.
void MRXLoginViewController::startSingleSignOn()
{
    addProgressView();
    singleSignOnUnderWay_ = true;
    if (!environment().singleSignOn.startAuthorization(this)) {
        singleSignOnUnderWay_ = false;
        addLoginOptionsVC();
    }
}

bool MRXLoginViewController::userDidInitiateLoginWithAuthToken(const QString &token, const QString &proxy)
{
    Q_ASSERT(thread() == QThread::currentThread());
    APP_LOG_INFO(QStringLiteral("proxy : %1").arg(proxy));
    singleSignOnUnderWay_ = false;
    if (!environment().isNetworkReachable()) {
        addLoginOptionsVC();
        showNoNetworkToast(MRXToastTypePlain);
        return true;
    }
    if (token.isEmpty()) {
        addLoginOptionsVC();
        return true;
    }
    addProgressView();
    loginManager().signInWithAuthToken(token, proxy, this);
    return true;
}

bool MRXLoginViewController::backToOptions()
{
    if (!singleSignOnUnderWay_)
        return true;
    singleSignOnUnderWay_ = false;
    addLoginOptionsVC();
    // The options screen clears the banner; a wait ended by a lost network keeps saying so.
    if (!environment().isNetworkReachable())
        showNoNetworkToast(MRXToastTypePersistent);
    return true;
}

void MRXLoginViewController::retire()
{
    if (singleSignOnUnderWay_) {
        singleSignOnUnderWay_ = false;
        environment().singleSignOn.cancelAuthorization();
    }
    RootScreenWidget::retire();
}

void MRXLoginViewController::didChangeNetworkStatus()
{
    const bool reachable = environment().isNetworkReachable();
    if (auto *options = optionsScreen())
        options->handleNetworkAvailability(reachable);
    else if (auto *progress = progressScreen())
        progress->handleNetworkAvailability(reachable);
    if (reachable)
        removeToastView();
    else
        showNoNetworkToast(MRXToastTypePersistent);
}

void MRXLoginViewController::showNoNetworkToast(int toastType)
{
    showToastWithMessage(StringTable::text(QStringLiteral("no_network")), false, toastType, 0);
}

void MRXLoginViewController::performLogoutForType(unsigned)
{
    environment().singleSignOn.deleteSavedRecord();
}

bool MRXLoginViewController::userDidSuccessfullyRegister()
{
    if (currentViewController_) {
        currentViewController_->hide();
        currentViewController_->deleteLater();
        currentViewController_ = nullptr;
    }
    emit mainWindowRequested();
    return true;
}

bool MRXLoginViewController::didAbortConnectionSuccessfully()
{
    addLoginOptionsVC();
    if (!environment().isNetworkReachable())
        showNoNetworkToast(MRXToastTypePersistent);
    return true;
}

bool MRXLoginViewController::didFindNoStoredPassword()
{
    addManualConfigLoginVC();
    return true;
}

bool MRXLoginViewController::didFailToRegisterWithError(const Error &, const QString &title, const QString &description)
{
    APP_LOG_ERROR(QStringLiteral("title : %1 desc : %2").arg(title, description));
    QMetaObject::invokeMethod(
        this,
        [this, description] {
            if (loginManager().signInMode() == ReconnectionPolicy::SignInModeToken)
                addLoginOptionsVC();
            else
                addManualConfigLoginVC();
            showToastWithMessage(description, false, MRXToastTypePlain, 0);
        },
        Qt::QueuedConnection);
    return true;
}

bool MRXLoginViewController::userDidFailToLogout(const Error &, const QString &title, const QString &description)
{
    APP_LOG_ERROR(QStringLiteral("title : %1 desc : %2").arg(title, description));
    showToastWithMessage(title, false, MRXToastTypePlain, 0);
    return true;
}

QRect MRXLoginViewController::toastGeometry(const MRXCustomToastView &banner) const
{
    // Grows upwards from its place above the foot of the window.
    const int bannerHeight = banner.heightForWidth(width());
    return QRect(0, height() - kToastBottomMargin - bannerHeight, width(), bannerHeight);
}

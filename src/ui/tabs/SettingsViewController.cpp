#include "ui/tabs/SettingsViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "base/UserDefaults.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXRootScreen.h"
#include "ui/controls/ReadableText.h"
#include "ui/tabs/Greeting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNoInternet = QStringLiteral("Please check your internet connection");
const QString kAutologin = QStringLiteral("Autologin");

} // namespace

SettingsViewController::SettingsViewController(const TabEnvironment &environment, MRXLoginManager &loginManager,
                                               std::function<bool()> isNetworkReachable, QWidget *parent)
    : QWidget(parent)
    , environment_(environment)
    , loginManager_(loginManager)
    , isNetworkReachable_(std::move(isNetworkReachable))
    , sessionofDayField_(new QLabel)
    , welcomeStatusMesageField_(new QLabel(StringTable::text(QStringLiteral("Log in to manage your calls"))))
    , userExtensionField_(new QLineEdit)
    , passwordField_(new QLineEdit)
    , accountField_(new QLineEdit)
    , autoLoginButton_(new QCheckBox(StringTable::text(QStringLiteral("stay_signed_in"))))
    , loginButton_(new QPushButton)
    , errorMessageField_(new QLabel)
    , ringToneSelectionComboBox_(new QComboBox)
{
    setObjectName(QStringLiteral("SettingsViewController"));
    setAutoFillBackground(true);
    setPalette(ReadableText::withReadablePlaceholder(QPalette(Qt::white)));

    QFont greetingFont = sessionofDayField_->font();
    greetingFont.setPixelSize(22);
    sessionofDayField_->setFont(greetingFont);
    errorMessageField_->setStyleSheet(QStringLiteral("color: rgb(251, 35, 35);"));
    errorMessageField_->setWordWrap(true);
    errorMessageField_->setTextFormat(Qt::PlainText);
    errorMessageField_->setAccessibleDescription(StringTable::text(QStringLiteral("accessible_form_error")));
    passwordField_->setEchoMode(QLineEdit::Password);

    const std::pair<QLineEdit *, const char *> fields[]
        = {{userExtensionField_, "email_address"}, {passwordField_, "password"}, {accountField_, "account_name"}};
    auto *form = new QFormLayout;
    for (const auto &[field, key] : fields) {
        field->setPlaceholderText(StringTable::text(QLatin1String(key)));
        field->setAccessibleName(field->placeholderText());
        form->addRow(field);
        connect(field, &QLineEdit::returnPressed, this, &SettingsViewController::doLogin);
    }
    autoLoginButton_->setAccessibleName(autoLoginButton_->text());
    autoLoginButton_->setChecked(UserDefaults::value(kAutologin, false).toBool());
    connect(autoLoginButton_, &QCheckBox::clicked, this, &SettingsViewController::autoLoginButtonAction);
    form->addRow(autoLoginButton_);
    connect(loginButton_, &QPushButton::clicked, this, &SettingsViewController::doLogin);

    for (const QString &name : ringToneNames())
        ringToneSelectionComboBox_->addItem(StringTable::text(name), name);
    ringToneSelectionComboBox_->setAccessibleName(StringTable::text(QStringLiteral("ring_tone")));
    const int selected = ringToneSelectionComboBox_->findData(environment_.appManager.ringToneSelected());
    ringToneSelectionComboBox_->setCurrentIndex(selected < 0 ? 0 : selected);
    connect(ringToneSelectionComboBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            environment_.appManager.setRingToneSelected(ringToneSelectionComboBox_->itemData(index).toString());
    });
    auto *ringToneLabel = new QLabel(StringTable::text(QStringLiteral("ring_tone")));
    ringToneLabel->setBuddy(ringToneSelectionComboBox_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(sessionofDayField_);
    layout->addWidget(welcomeStatusMesageField_);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addWidget(errorMessageField_);
    layout->addWidget(loginButton_);
    layout->addSpacing(16);
    layout->addWidget(ringToneLabel);
    layout->addWidget(ringToneSelectionComboBox_);
    layout->addStretch();

    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UpdateGreetingsNotification"),
                       [this](const Notification &) { updateGreetings(); });
    center.addObserver(this, QStringLiteral("Perform Login"),
                       [this](const Notification &) { loginManager_.performRetryMechanism(); });
    center.addObserver(this, QStringLiteral("Perform Logout"), [this](const Notification &) { performLogout(); });
    center.addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                       [this](const Notification &) { didChangeNetworkStatus(); });
    connect(&loginManager_, &MRXLoginManager::signInStateChanged, this, &SettingsViewController::followSignInState);

    updateGreetings();
    const bool signedIn = loginManager_.signInState() == SignInStateSignedIn;
    setFormEnabled(loginManager_.signInState() == SignInStateIdle);
    welcomeStatusMesageField_->setText(StringTable::text(signedIn ? QStringLiteral("Manage your contacts and calls")
                                                                  : QStringLiteral("Log in to manage your calls")));
    refreshButtonTitle();
}

SettingsViewController::~SettingsViewController()
{
    if (loginManager_.delegate() == this)
        loginManager_.setDelegate(nullptr);
}

QStringList SettingsViewController::ringToneNames()
{
    return {QStringLiteral("ringtone_classic"), QStringLiteral("ringtone_digital"), QStringLiteral("ringtone_soft")};
}

bool SettingsViewController::isLoginInProgress() const
{
    return loginManager_.signInState() == SignInStateSigningIn;
}

void SettingsViewController::takeDelegateRole()
{
    MRXLoginManagerDelegates *current = loginManager_.delegate();
    if (current != this)
        forwardTo_ = current;
    loginManager_.setDelegate(this);
}

// Retries start and end without asking this tab: "Cancel" with the form locked while an attempt or
// its wait runs, the form back when nothing runs.
void SettingsViewController::followSignInState(unsigned state)
{
    setFormEnabled(state == SignInStateIdle);
    if (state == SignInStateSigningIn)
        loginButton_->setEnabled(true);
    refreshButtonTitle();
}

void SettingsViewController::refreshButtonTitle()
{
    static const QString titles[] = {QStringLiteral("Sign In"), QStringLiteral("Cancel"), QStringLiteral("Sign Out")};
    const unsigned state = loginManager_.signInState();
    loginButton_->setText(StringTable::text(titles[state <= SignInStateSignedIn ? state : SignInStateIdle]));
    loginButton_->setAccessibleName(loginButton_->text());
}

void SettingsViewController::doLogin()
{
    if (!isNetworkReachable_()) {
        showBanner(kNoInternet, true);
        return;
    }
    switch (loginManager_.signInState()) {
    case SignInStateIdle:
        performLogin();
        break;
    case SignInStateSigningIn:
        showBanner(QStringLiteral("Aborting ..."), true);
        loginButton_->setEnabled(false); // the abort's result enables it again
        takeDelegateRole();
        loginManager_.abortConnection();
        break;
    default:
        performLogout();
        break;
    }
    refreshButtonTitle();
}

QString SettingsViewController::validationError(const QString &email, const QString &password,
                                                const QString &account) const
{
    if (email.isEmpty())
        return QStringLiteral("Please enter email address");
    if (!StringUtilities::isValidEmail(email))
        return QStringLiteral("Invalid email address");
    if (password.isEmpty())
        return QStringLiteral("Please enter password");
    if (account.isEmpty())
        return QStringLiteral("Please enter account details");
    return {};
}

void SettingsViewController::performLogin()
{
    APP_LOG_INFO(QStringLiteral("EMPTY LINE"));
    const QString email = userExtensionField_->text();
    const QString password = passwordField_->text();
    const QString account = accountField_->text();
    const QString error = validationError(email, password, account);
    if (!error.isEmpty()) {
        errorMessageField_->setText(StringTable::text(error));
        APP_LOG_ERROR(error);
        return;
    }
    errorMessageField_->clear();
    const bool reachable = isNetworkReachable_();
    if (loginManager_.signInState() == SignInStateIdle && reachable) {
        // The sign-in manager stores the new e-mail and account at once; compare against the old ones later.
        storedEmailBeforeSignIn_ = MRXLoginManager::getUserEmailAddress();
        storedAccountBeforeSignIn_ = MRXLoginManager::getUserAccountName();
        takeDelegateRole();
        loginManager_.signInWithUserEmail(email, password, account, autoLoginButton_->isChecked(), this,
                                          OfficeHostFallback::StoredHost);
        prepareUIDuringLogin();
    } else if (!reachable) {
        showBanner(kNoInternet, true);
    }
    refreshButtonTitle();
}

void SettingsViewController::performLogout()
{
    APP_LOG_INFO(QStringLiteral("EMPTY LINE"));
    errorMessageField_->clear();
    if (isLogoutInProgress_)
        return;
    showBanner(QStringLiteral("Logging Out ..."), true);
    isLogoutInProgress_ = true;
    takeDelegateRole();
    loginManager_.signOut();
    refreshButtonTitle();
}

void SettingsViewController::autoLoginButtonAction()
{
    const bool on = autoLoginButton_->isChecked();
    APP_LOG_INFO(on ? QStringLiteral("Autologin state == NSOnState") : QStringLiteral("Autologin state == NSOffState"));
    UserDefaults::setValue(kAutologin, on);
    UserDefaults::sync();
}

void SettingsViewController::updateGreetings()
{
    sessionofDayField_->setText(Greeting::getPartOfTheDayFromCurrentTime(currentTime_()));
}

void SettingsViewController::didChangeNetworkStatus()
{
    updateGreetings();
    // The main window may have handed the same notice to the sign-in manager already, which then
    // keeps the logout type itself.
    const bool signedIn = loginManager_.signInState() == SignInStateSignedIn;
    if (isNetworkReachable_()) {
        if (!signedIn) {
            loginButton_->setEnabled(true);
            errorMessageField_->clear();
            removeBanner();
        }
    } else {
        showBanner(kNoInternet, true);
        if (signedIn)
            loginManager_.setAppLogoutType(eAppLogoutTypeNetworkLost);
        loginButton_->setEnabled(false);
    }
    refreshButtonTitle();
}

void SettingsViewController::setFormEnabled(bool enabled)
{
    for (QWidget *field :
         std::initializer_list<QWidget *>{userExtensionField_, passwordField_, accountField_, autoLoginButton_})
        field->setEnabled(enabled);
}

void SettingsViewController::prepareUIDuringLogin()
{
    setFormEnabled(false);
    showBanner(isLoginInProgress() ? QStringLiteral("Signing In ...") : QStringLiteral("Connecting ..."), true);
}

void SettingsViewController::prepareUIPriorToLogin()
{
    setFormEnabled(true);
    loginButton_->setEnabled(true);
    refreshButtonTitle();
}

void SettingsViewController::prepareUIPostLogin()
{
    const QString email = userExtensionField_->text();
    const QString account = accountField_->text();
    const bool otherUser = !email.isEmpty() && !account.isEmpty()
        && (email != storedEmailBeforeSignIn_ || account != storedAccountBeforeSignIn_);
    if (otherUser) {
        environment_.contacts.clearAllSavedContacts();
        environment_.contacts.clearAllFavoriteContacts();
    }
    storedEmailBeforeSignIn_ = email;
    storedAccountBeforeSignIn_ = account;
    setFormEnabled(false);
    loginButton_->setEnabled(true);
    welcomeStatusMesageField_->setText(StringTable::text(QStringLiteral("Manage your contacts and calls")));
    errorMessageField_->clear();
    refreshButtonTitle();
}

void SettingsViewController::prepareUIPostLogout()
{
    removeBanner();
    isLogoutInProgress_ = false;
    setFormEnabled(true);
    loginButton_->setEnabled(true);
    welcomeStatusMesageField_->setText(StringTable::text(QStringLiteral("Log in to manage your calls")));
    if (!isNetworkReachable_())
        showBanner(kNoInternet, true);
    environment_.contacts.clearContacts();
    refreshButtonTitle();
}

bool SettingsViewController::userDidSuccessfullyRegister()
{
    updateGreetings();
    prepareUIPostLogin();
    removeBanner();
    if (forwardTo_)
        forwardTo_->userDidSuccessfullyRegister();
    return true;
}

bool SettingsViewController::didFailToRegisterWithError(const Error &error, const QString &title,
                                                        const QString &description)
{
    prepareUIPriorToLogin();
    showBannerText(description, description == StringTable::text(kNoInternet));
    if (forwardTo_)
        forwardTo_->didFailToRegisterWithError(error, title, description);
    return true;
}

bool SettingsViewController::userDidSignout()
{
    updateGreetings();
    prepareUIPostLogout();
    environment_.rootScreen.didLogout();
    QTimer::singleShot(environment_.retryAfterSignOut, this, [this] { loginManager_.performRetryMechanism(); });
    return true;
}

bool SettingsViewController::userDidFailToLogout(const Error &error, const QString &title, const QString &description)
{
    APP_LOG_ERROR(error.description);
    isLogoutInProgress_ = false;
    errorMessageField_->setText(description);
    refreshButtonTitle();
    if (forwardTo_)
        forwardTo_->userDidFailToLogout(error, title, description);
    return true;
}

bool SettingsViewController::didAbortConnectionSuccessfully()
{
    showBanner(QStringLiteral("Abort Successful"), false);
    loginManager_.updateAndStoreLogoutType(eAppLogoutTypeAborted);
    prepareUIPriorToLogin();
    // Only the attempt ends: the main window stays, with its signed-out header.
    environment_.rootScreen.didLogout();
    return true;
}

void SettingsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateGreetings();
    refreshButtonTitle();
}

void SettingsViewController::showBanner(const QString &textKey, bool persistent)
{
    showBannerText(StringTable::text(textKey), persistent);
}

void SettingsViewController::showBannerText(const QString &text, bool persistent)
{
    environment_.rootScreen.showToastWithMessage(
        text, false, persistent ? MRXRootScreen::ToastPersistent : MRXRootScreen::ToastPlain, 0);
}

void SettingsViewController::removeBanner()
{
    environment_.rootScreen.removeToastView();
}

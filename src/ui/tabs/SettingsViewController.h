#pragma once

#include "signin/MRXLoginManagerDelegate.h"
#include "ui/tabs/TabEnvironment.h"

#include <QTime>
#include <QWidget>

class MRXLoginManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings tab: a greeting, a sign-in form of its own with one button that signs in, cancels a
// sign-in under way or signs out, the automatic sign-in box and the ring-tone choice. Every sign-in,
// sign-out and abort goes through the sign-in manager, whose state is the only "signed in" there is;
// the button and the form follow that state, also through its retries. A sign-out or abort from
// here leaves the main window with its signed-out header.
class SettingsViewController : public QWidget, public MRXLoginManagerDelegates {
    Q_OBJECT
public:
    // Signs in and out through the sign-in manager; the root screen of the environment takes the
    // banners.
    SettingsViewController(const TabEnvironment &environment, MRXLoginManager &loginManager,
                           std::function<bool()> isNetworkReachable, QWidget *parent = nullptr);
    ~SettingsViewController() override;

    static QStringList ringToneNames();
    void setClock(std::function<QTime()> currentTime) { currentTime_ = std::move(currentTime); }

    void doLogin();
    void performLogin();
    void performLogout();
    void autoLoginButtonAction();
    void didChangeNetworkStatus();
    void updateGreetings();

    QLineEdit *emailField() const { return userExtensionField_; }
    QLineEdit *passwordField() const { return passwordField_; }
    QLineEdit *accountField() const { return accountField_; }
    QCheckBox *autoLoginButton() const { return autoLoginButton_; }
    QPushButton *loginButton() const { return loginButton_; }
    QComboBox *ringToneSelectionComboBox() const { return ringToneSelectionComboBox_; }
    QLabel *greetingLabel() const { return sessionofDayField_; }
    QLabel *welcomeStatusLabel() const { return welcomeStatusMesageField_; }
    QLabel *errorMessageLabel() const { return errorMessageField_; }
    bool isLogoutInProgress() const { return isLogoutInProgress_; }

    bool userDidSuccessfullyRegister() override;
    bool didFailToRegisterWithError(const Error &error, const QString &title, const QString &description) override;
    bool userDidSignout() override;
    bool userDidFailToLogout(const Error &error, const QString &title, const QString &description) override;
    bool didAbortConnectionSuccessfully() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isLoginInProgress() const;
    void takeDelegateRole();
    void followSignInState(unsigned state);
    void refreshButtonTitle();
    void setFormEnabled(bool enabled);
    void prepareUIDuringLogin();
    void prepareUIPriorToLogin();
    void prepareUIPostLogin();
    void prepareUIPostLogout();
    QString validationError(const QString &email, const QString &password, const QString &account) const;
    void showBanner(const QString &textKey, bool persistent);
    void showBannerText(const QString &text, bool persistent);
    void removeBanner();

    TabEnvironment environment_;
    MRXLoginManager &loginManager_;
    std::function<bool()> isNetworkReachable_;
    std::function<QTime()> currentTime_ = [] { return QTime::currentTime(); };
    MRXLoginManagerDelegates *forwardTo_ = nullptr;
    QString storedEmailBeforeSignIn_;
    QString storedAccountBeforeSignIn_;
    bool isLogoutInProgress_ = false;

    QLabel *sessionofDayField_;
    QLabel *welcomeStatusMesageField_;
    QLineEdit *userExtensionField_;
    QLineEdit *passwordField_;
    QLineEdit *accountField_;
    QCheckBox *autoLoginButton_;
    QPushButton *loginButton_;
    QLabel *errorMessageField_;
    QComboBox *ringToneSelectionComboBox_;
};

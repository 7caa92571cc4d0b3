#pragma once

#include "signin/MRXSSOConfigLoginDelegates.h"
#include "ui/RootScreenWidget.h"

class MRXLoginInProgressViewCOntroller;
class MRXLoginOptionsViewController;
class MRXManualConfigLoginViewController;
class QVBoxLayout;

// The login window's root screen: decides on automatic sign-in, shows one of its screens
// (options, manual form, progress; the progress screen also waits for the browser during a single
// sign-on), hands the user's choices to the sign-in manager and asks for the main window once
// signed in.
class MRXLoginViewController : public RootScreenWidget, public MRXSSOConfigLoginDelegates {
    Q_OBJECT
public:
    explicit MRXLoginViewController(const ScreenEnvironment &environment, QWidget *parent = nullptr);

    void initiateLoadingOfLoginViews();
    void verifyAndInitiateLogin();

    QWidget *currentViewController() const { return currentViewController_; }
    MRXLoginOptionsViewController *optionsScreen() const;
    MRXManualConfigLoginViewController *manualScreen() const;
    MRXLoginInProgressViewCOntroller *progressScreen() const;

    void performLogoutForType(unsigned type) override;

    bool userDidSuccessfullyRegister() override;
    bool didAbortConnectionSuccessfully() override;
    bool didFindNoStoredPassword() override;
    bool didFailToRegisterWithError(const Error &error, const QString &title, const QString &description) override;
    bool userDidFailToLogout(const Error &error, const QString &title, const QString &description) override;
    bool userDidSignout() override { return true; }

    // Single-sign-on results.
    bool userDidInitiateLoginWithAuthToken(const QString &token, const QString &proxy) override;
    bool backToOptions() override;

    void retire() override;

protected:
    QRect toastGeometry(const MRXCustomToastView &banner) const override;

private:
    void addLoginOptionsVC();
    void addManualConfigLoginVC();
    void addProgressView();
    void showScreen(QWidget *screen);
    void userDidSelectSignInOption(int option);
    void userDidInitiateLogin(const QString &email, const QString &password, const QString &account, bool staySignedIn);
    void didInitiateAbortConnection();
    void startSingleSignOn();
    void didChangeNetworkStatus();
    void showNoNetworkToast(int toastType);

    QVBoxLayout *layout_;
    QWidget *currentViewController_ = nullptr;
    bool singleSignOnUnderWay_ = false;
};

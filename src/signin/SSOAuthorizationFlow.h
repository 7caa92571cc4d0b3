#pragma once

#include "signin/TOSSOUserInfo.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class MRXSSOConfigLoginDelegates;
class RestClient;

// One single sign-on in the user's default browser: reuses a saved, unexpired token; otherwise
// opens the accounts service's authorize page, takes the "telvooffice://auth" redirect (through
// TOSSOHandleAuthURL), exchanges the code for tokens, fetches the user and the office zone, saves
// the record and hands token and office host to the delegate. Every step runs on the GUI thread;
// going back or losing the network stops every later step.
class SSOAuthorizationFlow : public QObject {
    Q_OBJECT
public:
    using BrowserOpener = std::function<bool(const QUrl &)>;
    using Clock = std::function<QDateTime()>;

    // The browser is the desktop's default unless a test gives its own.
    SSOAuthorizationFlow(RestClient &client, MRXSSOConfigLoginDelegates *delegate, BrowserOpener openBrowser = {},
                         Clock now = &QDateTime::currentDateTimeUtc);
    ~SSOAuthorizationFlow() override;

    // Reuses a saved, unexpired token once the keyring has answered; otherwise opens the browser.
    // A keyring that did not answer in time is waited for, not taken for a missing record.
    void prepareToken();
    // True when the redirect is this attempt's; it is taken once.
    bool onOauthResult(const QUrl &url);
    void backToOptions();
    void handleNetworkAvailability(bool available);

    // The authorize page of an attempt with that state value.
    static QString authorizeURL(const QString &state);
    static QString redirectURI();

private:
    void openAuthorizePage(const std::optional<TOSSOUserInfo> &saved);
    void processCode(const QString &code);
    void proceedWithNewAccessToken(TOSSOUserInfo record);
    void proceedWithUserInfoFetched(TOSSOUserInfo record);
    void ready(const TOSSOUserInfo &record);
    void fail(const QString &why);

    RestClient &client_;
    MRXSSOConfigLoginDelegates *delegate_;
    BrowserOpener openBrowser_;
    Clock now_;
    QString state_;
    bool cancelled_ = false;
};

// The application's hook for a "telvooffice://" URL: hands it to the flow that last opened the
// browser; false when there is none or the URL is not its redirect.
bool TOSSOHandleAuthURL(const QUrl &url);

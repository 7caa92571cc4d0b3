#pragma once

#include <QUrl>

#include <memory>

class MRXSSOConfigLoginDelegates;
class RestClient;
class SSOAuthorizationFlow;

// The login window's single sign-on: one browser authorisation at a time, its "telvooffice://auth"
// answer, and the saved record. Tests give their own.
class SingleSignOn {
public:
    virtual ~SingleSignOn() = default;

    // Starts an authorisation whose result goes to the delegate; false when none can start.
    virtual bool startAuthorization(MRXSSOConfigLoginDelegates *delegate) = 0;
    // Stops the authorisation under way: its later steps do nothing.
    virtual void cancelAuthorization() = 0;
    // Hands over a URL the browser sent; true when the authorisation under way took it.
    virtual bool handleAuthURL(const QUrl &url) = 0;
    // Forgets the saved single-sign-on record, so the next sign-in does not reuse it.
    virtual void deleteSavedRecord() = 0;
};

// Single sign-on in the user's default browser against the accounts service.
class BrowserSingleSignOn : public SingleSignOn {
public:
    explicit BrowserSingleSignOn(RestClient &client);
    ~BrowserSingleSignOn() override;

    bool startAuthorization(MRXSSOConfigLoginDelegates *delegate) override;
    void cancelAuthorization() override;
    bool handleAuthURL(const QUrl &url) override;
    void deleteSavedRecord() override;

private:
    RestClient &client_;
    std::unique_ptr<SSOAuthorizationFlow> flow_;
};

#pragma once

#include <QString>

// Who hears the result of a single sign-on; each method answers whether it was handled.
class MRXSSOConfigLoginDelegates {
public:
    virtual ~MRXSSOConfigLoginDelegates() = default;
    // The access token and the office host to sign in with.
    virtual bool userDidInitiateLoginWithAuthToken(const QString & /*token*/, const QString & /*proxy*/)
    {
        return false;
    }
    // Back to the sign-in options: the user went back, the network went away, or the flow failed.
    virtual bool backToOptions() { return false; }
};

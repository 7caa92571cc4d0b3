#pragma once

#include "engine/registration/MRXRegistrationDelegate.h"

#include <QString>

class MRXSIPLoginCredentials;
class MRXSIPManager;
class MRXSipConnectionProviderDelegate;

// The sign-in side's handle on SIP: builds the three configuration records from provisioned
// credentials, configures the facade, becomes its registration delegate and registers.
class MRXSipConnectionProvider : public MRXRegistrationDelegate {
public:
    static constexpr qint64 kUserAgentTypeMac = 1;
    static constexpr int kDefaultSipLogLevel = 4;
    static constexpr auto kSipLogLevelKey = "SipLogLevel";

    MRXSipConnectionProvider(MRXSIPManager &sipManager, MRXSipConnectionProviderDelegate *delegate);
    ~MRXSipConnectionProvider() override;

    void setSipProviderDelegate(MRXSipConnectionProviderDelegate *delegate) { delegate_ = delegate; }
    // The local SIP port, "5060" unless a test needs another.
    void setLocalPort(const QString &port) { localPort_ = port; }

    void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials);

    // "SipLogLevel" from the user's settings, 4 when it was never stored.
    static int storedSipLogLevel();

    bool didSuccessfulyRegister() override;
    bool didSuccessfulyUnRegister() override;
    bool didFailToRegisterWithError(const Error &error) override;

private:
    MRXSIPManager &sipManager_;
    MRXSipConnectionProviderDelegate *delegate_;
    QString localPort_ = QStringLiteral("5060");
};

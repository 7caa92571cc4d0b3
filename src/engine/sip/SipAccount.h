#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace linphone {
class Account;
class Address;
class AuthInfo;
class Core;
} // namespace linphone

// The one SIP account on a running core: identity, outbound proxy, digest credentials for any
// realm; registration on, refreshed or off, and its outcome.
class SipAccount : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString userName;
        QString domain;
        QString password;
        QString outboundProxy;
        QString transportName; // "UDP", "TCP" or "TLS"
    };

    ~SipAccount() override;

    // Adds the account to the core, which registers it at once; null with the reason in
    // *error when the settings cannot make an account.
    static std::unique_ptr<SipAccount> create(const std::shared_ptr<linphone::Core> &core, const Settings &settings,
                                              QString *error);

    static QString proxyUri(const Settings &settings);

    // Sends a fresh REGISTER; false when registration is off.
    bool refreshRegistration();
    // Sends the un-REGISTER (Expires 0).
    void disableRegistration();
    bool isRegistrationCleared() const;

    std::shared_ptr<const linphone::Address> identity() const;

signals:
    void registered();
    void registrationFailed(int statusCode, const QString &statusText);

private:
    class Listener;

    explicit SipAccount(const std::shared_ptr<linphone::Core> &core);
    void onRegistrationState(int state, const QString &message);

    std::shared_ptr<linphone::Core> core_;
    std::shared_ptr<linphone::Account> account_;
    std::shared_ptr<linphone::AuthInfo> authInfo_;
    std::shared_ptr<Listener> listener_;
};

#include "engine/sip/SipAccount.h"

#include "engine/sip/SipTransport.h"

#include <linphone++/linphone.hh>
#include <linphone/misc.h>

class SipAccount::Listener : public linphone::AccountListener {
public:
    explicit Listener(SipAccount *owner)
        : owner_(owner)
    {
    }

    void onRegistrationStateChanged(const std::shared_ptr<linphone::Account> &, linphone::RegistrationState state,
                                    const std::string &message) override
    {
        owner_->onRegistrationState(int(state), QString::fromStdString(message));
    }

private:
    SipAccount *owner_;
};

SipAccount::SipAccount(const std::shared_ptr<linphone::Core> &core)
    : core_(core)
    , listener_(std::make_shared<Listener>(this))
{
}

SipAccount::~SipAccount()
{
    if (account_)
        account_->removeListener(listener_);
}

QString SipAccount::proxyUri(const Settings &settings)
{
    return QStringLiteral("<sip:%1:%2;transport=%3;hide>")
        .arg(settings.outboundProxy)
        .arg(SipTransport::kOutboundProxyPort)
        .arg(settings.transportName);
}

std::unique_ptr<SipAccount> SipAccount::create(const std::shared_ptr<linphone::Core> &core, const Settings &settings,
                                               QString *error)
{
    const auto fail = [error](const QString &reason) {
        *error = QStringLiteral("Account creation error : %1").arg(reason);
        return nullptr;
    };
    if (settings.userName.isEmpty() || settings.domain.isEmpty())
        return fail(QStringLiteral("empty user name or domain"));

    auto factory = linphone::Factory::get();
    auto identity
        = factory->createAddress(QStringLiteral("sip:%1@%2").arg(settings.userName, settings.domain).toStdString());
    if (!identity)
        return fail(QStringLiteral("invalid identity"));
    // The library sends REGISTER to its server address and ignores the routes there, so the
    // server address is the outbound proxy; other requests follow the route.
    auto proxy = factory->createAddress(proxyUri(settings).toStdString());
    if (!proxy)
        return fail(QStringLiteral("invalid outbound proxy"));

    auto params = core->createAccountParams();
    params->setIdentityAddress(identity);
    params->setServerAddress(proxy);
    params->setRoutesAddresses({proxy});
    params->enableRegister(true);

    std::unique_ptr<SipAccount> account(new SipAccount(core));
    // An empty realm answers every realm's challenge.
    account->authInfo_
        = factory->createAuthInfo(settings.userName.toStdString(), "", settings.password.toStdString(), "", "", "");
    core->addAuthInfo(account->authInfo_);
    account->account_ = core->createAccount(params);
    if (!account->account_)
        return fail(QStringLiteral("the library refused the account"));
    account->account_->addListener(account->listener_);
    if (core->addAccount(account->account_) != 0) {
        account->account_->removeListener(account->listener_);
        return fail(QStringLiteral("the library refused the account"));
    }
    core->setDefaultAccount(account->account_);
    return account;
}

bool SipAccount::refreshRegistration()
{
    if (!account_ || !account_->getParams()->registerEnabled())
        return false;
    account_->refreshRegister();
    return true;
}

void SipAccount::disableRegistration()
{
    if (!account_ || !account_->getParams()->registerEnabled())
        return;
    auto params = account_->getParams()->clone();
    params->enableRegister(false);
    account_->setParams(params);
}

bool SipAccount::isRegistrationCleared() const
{
    if (!account_)
        return true;
    const auto state = account_->getState();
    return state == linphone::RegistrationState::Cleared || state == linphone::RegistrationState::None
        || state == linphone::RegistrationState::Failed;
}

std::shared_ptr<const linphone::Address> SipAccount::identity() const
{
    return account_ ? account_->getParams()->getIdentityAddress() : nullptr;
}

void SipAccount::onRegistrationState(int state, const QString &message)
{
    switch (linphone::RegistrationState(state)) {
    case linphone::RegistrationState::Ok:
        emit registered();
        break;
    case linphone::RegistrationState::Failed: {
        // A failed un-REGISTER is nobody's business.
        if (!account_->getParams()->registerEnabled())
            break;
        const auto info = account_->getErrorInfo();
        int code = info ? info->getProtocolCode() : 0;
        if (code == 0 && info)
            code = linphone_reason_to_error_code(LinphoneReason(info->getReason()));
        const QString phrase = info ? QString::fromStdString(info->getPhrase()) : QString();
        emit registrationFailed(code, phrase.isEmpty() ? message : phrase);
        break;
    }
    default:
        break;
    }
}

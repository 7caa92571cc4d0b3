#include "engine/sip/SIPServicesAccount.h"

#include "base/Error.h"
#include "base/MainThread.h"
#include "engine/sip/MessageSummarySubscription.h"
#include "engine/sip/SIPServicesManager.h"
#include "engine/sip/SipAccount.h"
#include "engine/sip/SipLogWriter.h"

SIPServicesAccount::SIPServicesAccount(std::unique_ptr<SipAccount> account,
                                       std::unique_ptr<MessageSummarySubscription> messageSummary,
                                       SIPServicesManager *manager)
    : account_(std::move(account))
    , messageSummary_(std::move(messageSummary))
    , manager_(manager)
{
    connect(account_.get(), &SipAccount::registered, this, &SIPServicesAccount::onRegistered);
    connect(account_.get(), &SipAccount::registrationFailed, this, &SIPServicesAccount::onRegistrationFailed);
    // Message-waiting bodies are handed on as they come; the manager only parses them.
    connect(messageSummary_.get(), &MessageSummarySubscription::bodyReceived, this, [this](const QString &body) {
        if (manager_)
            manager_->didRecieveMessageWaitingInfo(body);
    });
}

SIPServicesAccount::~SIPServicesAccount() = default;

void SIPServicesAccount::onRegistered()
{
    SipLogWriter::libraryLog(SipLogWriter::kTraceLevel, QStringLiteral("Successfully Registered"));
    messageSummary_->subscribe(account_->identity());
    MainThread::dispatch([manager = manager_] {
        if (manager)
            manager->didSuccessfulyRegister();
    });
}

void SIPServicesAccount::onRegistrationFailed(int statusCode, const QString &statusText)
{
    SipLogWriter::libraryLog(SipLogWriter::kTraceLevel, QStringLiteral("Failed to Register : %1").arg(statusText));
    const Error error{kSipErrorDomain, statusCode, statusText, {}};
    MainThread::dispatch([manager = manager_, error] {
        if (manager)
            manager->didFailToRegisterWithError(error);
    });
}

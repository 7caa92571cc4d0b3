#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class MessageSummarySubscription;
class SIPServicesManager;
class SipAccount;

// The account's events as the services manager hears them: a success for every REGISTER
// answered 200 (refreshes too), a failure for every failed REGISTER, the message-summary
// bodies. Results reach the manager by a queued call, never from inside the library.
class SIPServicesAccount : public QObject {
    Q_OBJECT
public:
    SIPServicesAccount(std::unique_ptr<SipAccount> account, std::unique_ptr<MessageSummarySubscription> messageSummary,
                       SIPServicesManager *manager);
    ~SIPServicesAccount() override;

    SipAccount &account() { return *account_; }

private:
    void onRegistered();
    void onRegistrationFailed(int statusCode, const QString &statusText);

    std::unique_ptr<SipAccount> account_;
    std::unique_ptr<MessageSummarySubscription> messageSummary_;
    QPointer<SIPServicesManager> manager_;
};

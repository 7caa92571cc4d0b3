#pragma once

#include "services/MRXLoginUser.h"
#include "signin/MRXSIPUser.h"
#include "signin/kazoo/MRXKazooServiceProviderDelegate.h"

#include <QStringList>

#include <functional>
#include <optional>

// Keeps every delegate call of a provisioning run, in order.
class RecordingDelegate : public MRXKazooServiceProviderDelegate {
public:
    struct Failure {
        Error error;
        QString title;
        QString description;
    };

    bool didReceiveSIPCredentials(const MRXSIPUser &sipUser, const MRXLoginUser &loginUser) override;
    bool didFailToReceiveSIPCredentials(const Error &error, const QString &title, const QString &description) override;
    bool didReceiveRemoteContacts(const QList<MRXRemoteContactEntry> &contacts, const QString &email) override;
    bool didFailToReceiveRemoteContacts(const Error &error, const QString &title, const QString &description) override;
    bool didFailToReceiveVoicemailBox(const Error &error, const QString &title, const QString &description) override;
    bool didFetchVoicemailNumberForUser(const MRXLoginUser &loginUser) override;
    bool didFetchPredefinedFavorites(const QList<MRXPredefinedFavorite> &favorites) override;

    // Waits (running the event loop) until the call named has come.
    bool waitFor(const QString &call, int timeoutMs = 10000) const;
    int count(const QString &call) const { return static_cast<int>(calls.count(call)); }

    QStringList calls;
    std::optional<MRXSIPUser> sipUser;
    std::optional<MRXLoginUser> credentialsLoginUser;
    std::optional<MRXLoginUser> voicemailLoginUser;
    QList<MRXRemoteContactEntry> contacts;
    QString contactsEmail;
    QList<MRXPredefinedFavorite> favorites;
    QList<Failure> credentialFailures;
    QList<Failure> contactFailures;
    QList<Failure> voicemailFailures;
    // Runs after a call is recorded (a test can drop the provider there).
    std::function<void(const QString &call)> afterCall;

private:
    void record(const QString &call);
};

#pragma once

#include "base/Error.h"
#include "services/MRXLoginUser.h"
#include "signin/ErrorSourceTypes.h"
#include "signin/MRXSIPUser.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class MRXKazooServiceProviderDelegate;
class MRXNetworkWrapper;

// One provisioning run against the back-end: user authentication (or token information),
// the user record, then realm, directory and devices at once, the softphone's SIP
// credentials, then speed dials and voicemail boxes at once. A failure ends its own branch
// only. Destroying the provider aborts its requests: a dropped run reports nothing more.
class MRXKazooServiceProvider : public QObject {
    Q_OBJECT
public:
    // E-mail sign-in.
    MRXKazooServiceProvider(const QString &email, const QString &password, const QString &accountName,
                            const QString &proxy, MRXKazooServiceProviderDelegate *delegate,
                            MRXNetworkWrapper &networkWrapper);
    // Single-sign-on token sign-in.
    MRXKazooServiceProvider(const QString &authToken, const QString &proxy, MRXKazooServiceProviderDelegate *delegate,
                            MRXNetworkWrapper &networkWrapper);
    ~MRXKazooServiceProvider() override;

    // Not owned: whoever owns the provider keeps the delegate alive or clears it.
    MRXKazooServiceProviderDelegate *delegate() const { return delegate_; }
    void setDelegate(MRXKazooServiceProviderDelegate *delegate) { delegate_ = delegate; }

    // With no network the failure is reported before this returns.
    void start();

private:
    enum class ReportPath { sipCredentials, remoteContacts, voicemailBox };
    enum class RealmState { pending, known, failed };

    MRXKazooServiceProvider(MRXKazooServiceProviderDelegate *delegate, MRXNetworkWrapper &networkWrapper);

    void initiateAuthRequest();
    void initiateAccountInfoRequest();
    void initiateRequestToGetLoginUserInformation(const QString &accountId, const QString &userId,
                                                  const QString &token);
    void initiateRealmRequest(const QString &token, const QString &accountId);
    void initiateDeviceRequest(const QString &token, const QString &accountId, const QString &ownerId);
    void initiateUsersDownloadRequest(const QString &token, const QString &accountId);
    void initiateVoicemailBoxFetch(const QString &token, const QString &accountId, const QString &ownerId);
    void initiateSIPCredentialRequest(const QString &token, const QString &accountId, const QString &deviceId);

    void handleUserRecord(const QJsonObject &answer, const QString &accountId);
    void handleRealm(const QJsonObject &answer);
    void handleDevices(const QJsonObject &answer, const QString &token, const QString &accountId,
                       const QString &ownerId);
    void handleSIPCredentials(const QJsonObject &answer, const QString &accountId);
    void handleDirectory(const QJsonObject &answer);
    void handleVoicemailBoxes(const QJsonObject &answer, const QString &ownerId);
    void reportSIPCredentials();

    // Builds the error when none is given, logs it and sends it to the delegate.
    void delegateError(ReportPath path, const Error *error, qint64 code, KazooErrorModuleType module,
                       const QVariantMap &message = {});
    // A report without a reporting operation's log line (token information, user record).
    void reportDirectly(const Error &error, KazooErrorModuleType module);
    void report(ReportPath path, const Error &error, KazooErrorModuleType module);
    void reportServerError(ReportPath path, const QJsonObject &answer, KazooErrorModuleType module, bool wrapMessage);

    MRXNetworkWrapper &networkWrapper_;
    // Parent of every request of this run; going first, it aborts them all.
    std::unique_ptr<QObject> requests_;
    VendorType vendor_ = VendorType::Kazoo;
    QString email_;
    QString password_;
    QString accountName_;
    QString proxy_;
    QString ownerId_;
    MRXKazooServiceProviderDelegate *delegate_ = nullptr;
    QString sipUsername_;
    QString sipPassword_;
    QString sipRealm_;
    QString authToken_;
    // What this run provisioned; its delegate reads it while being told.
    MRXSIPUser sipUser_;
    std::optional<MRXLoginUser> loginUserObj_;
    RealmState realmState_ = RealmState::pending;
    bool credentialsAwaitRealm_ = false;
};

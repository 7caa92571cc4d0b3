#pragma once

#include "signin/kazoo/MRXPredefinedFavorite.h"
#include "signin/kazoo/RestClient.h"

#include <QList>
#include <QObject>

class MRXNetworkMonitor;

// The one door of the provisioning chain to the back-end and the accounts service.
// Every operation asks the network monitor first: with no network its failure runs at once,
// before the call returns, and nothing is sent. Requests made for a context object are
// aborted when that object is destroyed.
class MRXNetworkWrapper : public QObject {
    Q_OBJECT
public:
    using Success = RestClient::Success;
    using Failure = RestClient::Failure;
    using FavoritesCompletion = std::function<void(const QList<MRXPredefinedFavorite> &)>;

    // Lives on the GUI thread, which every request and completion uses.
    explicit MRXNetworkWrapper(const MRXNetworkMonitor &networkMonitor);
    ~MRXNetworkWrapper() override;

    RestClient &restClient() { return restClient_; }

    bool isNetworkReachable() const;

    void fetchUserAuthData(const QString &userName, const QString &password, const QString &accountName,
                           QObject *context, Success success, Failure failure);
    void getAccountInfo(const QString &token, QObject *context, Success success, Failure failure);
    void getLoginUserInfo(const QString &accountId, const QString &userId, const QString &token, QObject *context,
                          Success success, Failure failure);
    void getDomainInfo(const QString &accountId, const QString &token, QObject *context, Success success,
                       Failure failure);
    void getRegisteredDeviceList(const QString &accountId, const QString &ownerId, const QString &token,
                                 QObject *context, Success success, Failure failure);
    void getSIPCredentials(const QString &accountId, const QString &token, const QString &deviceId, QObject *context,
                           Success success, Failure failure);
    void getRemoteContacts(const QString &accountId, const QString &token, QObject *context, Success success,
                           Failure failure);
    void getVoicemailBoxInfo(const QString &accountId, const QString &token, QObject *context, Success success,
                             Failure failure);
    // Never fails: every failure gives an empty list.
    void getAppProfileSpeedDials(const QString &token, QObject *context, FavoritesCompletion completion);

    // company_settings[0].profile_setting (a JSON text) -> speedDials -> [label, number]
    static QList<MRXPredefinedFavorite> parseAppProfileSpeedDials(const QJsonObject &answer);

    static QString reachabilityChangeNotificationName();

private:
    void send(const RestClient::Request &request, QObject *context, Success success, Failure failure);

    void networkStateChanged();

    const MRXNetworkMonitor &networkMonitor_;
    RestClient restClient_;
    bool lastReachable_ = true;
};

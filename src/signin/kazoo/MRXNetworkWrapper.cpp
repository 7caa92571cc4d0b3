#include "signin/kazoo/MRXNetworkWrapper.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/kazoo/MRXAPIBuilder.h"
#include "signin/kazoo/MRXAccountInfoAPI.h"
#include "signin/kazoo/MRXDomainInfoAPI.h"
#include "signin/kazoo/MRXLoginUserInfoAPI.h"
#include "signin/kazoo/MRXRegisteredDevicesAPI.h"
#include "signin/kazoo/MRXRemoteContactAPI.h"
#include "signin/kazoo/MRXSIPCredentialsAPI.h"
#include "signin/kazoo/MRXVoicemailBoxInfoAPI.h"
#include "signin/kazoo/RestError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

RestClient::Headers authTokenHeader(const QString &token)
{
    return {{QByteArrayLiteral("X-Auth-Token"), token.toUtf8()}};
}

template <typename Api> RestClient::Request withAuthToken(const Api &api)
{
    return {api.method(), api.requestURL(), std::nullopt, authTokenHeader(api.token)};
}

} // namespace

MRXNetworkWrapper::MRXNetworkWrapper(const MRXNetworkMonitor &networkMonitor)
    : networkMonitor_(networkMonitor)
    , restClient_(this)
    , lastReachable_(networkMonitor.isReachable())
{
    NotificationCenter::defaultCenter().addObserver(this, MRXNetworkMonitor::stateChangedNotificationName(),
                                                    [this](const Notification &) { networkStateChanged(); });
}

MRXNetworkWrapper::~MRXNetworkWrapper() = default;

QString MRXNetworkWrapper::reachabilityChangeNotificationName()
{
    return QStringLiteral("kNetworkReachabilityChangeNotification");
}

bool MRXNetworkWrapper::isNetworkReachable() const
{
    return networkMonitor_.isReachable();
}

void MRXNetworkWrapper::networkStateChanged()
{
    const bool reachable = isNetworkReachable();
    if (reachable == lastReachable_)
        return;
    lastReachable_ = reachable;
    if (!reachable)
        APP_LOG_ERROR(QStringLiteral("Network Status Changed: ") + StringTable::text(QStringLiteral("No Connection")));
    NotificationCenter::defaultCenter().post(reachabilityChangeNotificationName(), reachable);
}

void MRXNetworkWrapper::send(const RestClient::Request &request, QObject *context, Success success, Failure failure)
{
    if (!isNetworkReachable()) {
        failure(RestError::make(RestError::kRestDomain, RestError::kNoNetwork));
        return;
    }
    restClient_.request(request, context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::fetchUserAuthData(const QString &userName, const QString &password, const QString &accountName,
                                          QObject *context, Success success, Failure failure)
{
    const auto built = MRXAPIBuilder::userAuth(userName, password, accountName);
    send({built.request.method(), built.request.requestURL(), built.parameters, {}}, context, std::move(success),
         std::move(failure));
}

void MRXNetworkWrapper::getAccountInfo(const QString &token, QObject *context, Success success, Failure failure)
{
    const MRXAccountInfoAPI api(token);
    send({api.method(), api.requestURL(), std::nullopt, {}}, context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::getLoginUserInfo(const QString &accountId, const QString &userId, const QString &token,
                                         QObject *context, Success success, Failure failure)
{
    send(withAuthToken(MRXLoginUserInfoAPI(accountId, userId, token)), context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::getDomainInfo(const QString &accountId, const QString &token, QObject *context, Success success,
                                      Failure failure)
{
    send(withAuthToken(MRXDomainInfoAPI(accountId, token)), context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::getRegisteredDeviceList(const QString &accountId, const QString &ownerId, const QString &token,
                                                QObject *context, Success success, Failure failure)
{
    send(withAuthToken(MRXRegisteredDevicesAPI(accountId, ownerId, token)), context, std::move(success),
         std::move(failure));
}

void MRXNetworkWrapper::getSIPCredentials(const QString &accountId, const QString &token, const QString &deviceId,
                                          QObject *context, Success success, Failure failure)
{
    send(withAuthToken(MRXSIPCredentialsAPI(accountId, token, deviceId)), context, std::move(success),
         std::move(failure));
}

void MRXNetworkWrapper::getRemoteContacts(const QString &accountId, const QString &token, QObject *context,
                                          Success success, Failure failure)
{
    send(withAuthToken(MRXRemoteContactAPI(accountId, token)), context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::getVoicemailBoxInfo(const QString &accountId, const QString &token, QObject *context,
                                            Success success, Failure failure)
{
    send(withAuthToken(MRXVoicemailBoxInfoAPI(accountId, token)), context, std::move(success), std::move(failure));
}

void MRXNetworkWrapper::getAppProfileSpeedDials(const QString &token, QObject *context, FavoritesCompletion completion)
{
    const RestClient::Request request{
        HttpMethod::GET,
        AccountsServiceSettings::baseURL()
            + QStringLiteral("/api/1.0/users/self/products/telvooffice/app_profile_setting/"),
        std::nullopt,
        {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("jwt ") + token.toUtf8()}}};
    auto failed = [completion](const Error &error) {
        qInfo("Error %s", qUtf8Printable(error.description));
        completion({});
    };
    send(
        request, context, [completion](const QJsonObject &answer) { completion(parseAppProfileSpeedDials(answer)); },
        failed);
}

QList<MRXPredefinedFavorite> MRXNetworkWrapper::parseAppProfileSpeedDials(const QJsonObject &answer)
{
    QList<MRXPredefinedFavorite> favorites;
    const QJsonArray settings = answer.value(QLatin1String("company_settings")).toArray();
    if (settings.isEmpty() || !settings.first().isObject())
        return favorites;
    const QJsonValue profileText = settings.first().toObject().value(QLatin1String("profile_setting"));
    if (!profileText.isString())
        return favorites;
    const QJsonDocument profile = QJsonDocument::fromJson(profileText.toString().toUtf8());
    if (!profile.isObject())
        return favorites;
    for (const QJsonValue &entry : profile.object().value(QLatin1String("speedDials")).toArray()) {
        const QJsonValue label = entry.toObject().value(QLatin1String("label"));
        const QJsonValue number = entry.toObject().value(QLatin1String("number"));
        if (label.isString() && number.isString())
            favorites.append({label.toString(), number.toString()});
    }
    return favorites;
}

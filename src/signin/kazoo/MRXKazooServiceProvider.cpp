#include "signin/kazoo/MRXKazooServiceProvider.h"

#include "base/Log.h"
#include "signin/MRXErrorHandler.h"
#include "signin/kazoo/LogRedaction.h"
#include "signin/kazoo/MRXKazooServiceProviderDelegate.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/NetworkGlobalVariables.h"
#include "signin/kazoo/RestError.h"
#include "signin/kazoo/model/MRXAccountInfoObject.h"
#include "signin/kazoo/model/MRXDomainInfoObject.h"
#include "signin/kazoo/model/MRXRegisteredDeviceObject.h"
#include "signin/kazoo/model/MRXSIPCredentialObject.h"
#include "signin/kazoo/model/MRXUserAuthObject.h"
#include "signin/kazoo/model/MRXUserInfoObject.h"
#include "signin/kazoo/model/MRXUserObject.h"
#include "signin/kazoo/model/MRXVoicemailBoxData.h"

#include <QJsonArray>
#include <QMap>
#include <QPointer>

#include <iostream>

namespace {

QString line(const QString &function, const QString &text = {})
{
    return QStringLiteral("MRXKazooServiceProvider :") + function + text;
}

// The text of a field, null when the answer lacked it.
QString text(const std::optional<QString> &field)
{
    return field.value_or(QString());
}

bool isErrorStatus(const QJsonObject &answer)
{
    return answer.value(QLatin1String("status")).toString() == QLatin1String("error");
}

// "error": "401" and "error": 401 both give 401; anything else (a fraction, a number beyond
// 64 bits) 0.
qint64 serverErrorCode(const QJsonObject &answer)
{
    const QJsonValue value = answer.value(QLatin1String("error"));
    if (value.isDouble())
        return value.toInteger(0);
    bool ok = false;
    const qint64 code = value.toString().trimmed().toLongLong(&ok);
    return ok ? code : 0;
}

QJsonArray arrayOrEmpty(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

} // namespace

MRXKazooServiceProvider::MRXKazooServiceProvider(MRXKazooServiceProviderDelegate *delegate,
                                                 MRXNetworkWrapper &networkWrapper)
    : networkWrapper_(networkWrapper)
    , requests_(std::make_unique<QObject>())
    , delegate_(delegate)
{
}

MRXKazooServiceProvider::MRXKazooServiceProvider(const QString &email, const QString &password,
                                                 const QString &accountName, const QString &proxy,
                                                 MRXKazooServiceProviderDelegate *delegate,
                                                 MRXNetworkWrapper &networkWrapper)
    : MRXKazooServiceProvider(delegate, networkWrapper)
{
    email_ = email;
    password_ = password;
    accountName_ = accountName;
    proxy_ = proxy;
    APP_LOG_INFO(line(QStringLiteral("init(email:password:accountName:proxy:delegate:)"),
                      QStringLiteral(" Email : %1, proxy : %2  accountName : %3").arg(email, proxy, accountName)));
}

MRXKazooServiceProvider::MRXKazooServiceProvider(const QString &authToken, const QString &proxy,
                                                 MRXKazooServiceProviderDelegate *delegate,
                                                 MRXNetworkWrapper &networkWrapper)
    : MRXKazooServiceProvider(delegate, networkWrapper)
{
    authToken_ = authToken;
    proxy_ = proxy;
    APP_LOG_INFO(line(QStringLiteral("init(authToken:proxy:delegate:)")));
}

MRXKazooServiceProvider::~MRXKazooServiceProvider()
{
    requests_.reset();
}

void MRXKazooServiceProvider::start()
{
    APP_LOG_INFO(line(QStringLiteral("start()")));
    realmState_ = RealmState::pending;
    credentialsAwaitRealm_ = false;
    if (!authToken_.isEmpty())
        initiateAccountInfoRequest();
    else
        initiateAuthRequest();
}

void MRXKazooServiceProvider::initiateAuthRequest()
{
    const QString function = QStringLiteral("initiateAuthRequest()");
    APP_LOG_INFO(line(function));
    networkWrapper_.fetchUserAuthData(
        email_, password_, accountName_, requests_.get(),
        [this, function](const QJsonObject &answer) {
            if (isErrorStatus(answer)) {
                reportServerError(ReportPath::sipCredentials, answer, KazooErrorModuleType::sipAuthTokenRequest, false);
                return;
            }
            const auto auth = MRXUserAuthObject::from(answer);
            const QString accountId = auth.data ? text(auth.data->account_id) : QString();
            const QString ownerId = auth.data ? text(auth.data->owner_id) : QString();
            if (text(auth.auth_token).isEmpty() || accountId.isEmpty() || ownerId.isEmpty()) {
                APP_LOG_ERROR(line(function, QStringLiteral(" answer lacks auth_token, account_id or owner_id")));
                delegateError(ReportPath::sipCredentials, nullptr, RestError::kMissingMember,
                              KazooErrorModuleType::sipAuthTokenRequest);
                return;
            }
            authToken_ = *auth.auth_token;
            ownerId_ = ownerId;
            APP_LOG_INFO(
                line(function, QStringLiteral(" Fetched :- Account Id : %1 , Owner Id : %2").arg(accountId, ownerId)));
            initiateRequestToGetLoginUserInformation(accountId, ownerId_, authToken_);
        },
        [this, function](const Error &error) {
            APP_LOG_ERROR(line(function, QStringLiteral(" fetchUserAuthData")));
            delegateError(ReportPath::sipCredentials, &error, error.code, KazooErrorModuleType::sipAuthTokenRequest);
        });
}

void MRXKazooServiceProvider::initiateAccountInfoRequest()
{
    const QString function = QStringLiteral("initiateAccountInfoRequest()");
    APP_LOG_INFO(line(function));
    networkWrapper_.getAccountInfo(
        authToken_, requests_.get(),
        [this, function](const QJsonObject &answer) {
            const auto info = MRXAccountInfoObject::from(answer);
            const QString accountId = info.data ? text(info.data->account_id) : QString();
            const QString ownerId = info.data ? text(info.data->owner_id) : QString();
            if (accountId.isEmpty() || ownerId.isEmpty()) {
                APP_LOG_ERROR(line(function, QStringLiteral(" answer lacks data.account_id or data.owner_id")));
                reportDirectly(RestError::make(RestError::kRestDomain, RestError::kMissingMember),
                               KazooErrorModuleType::sipAccountInfoRequest);
                return;
            }
            ownerId_ = ownerId;
            APP_LOG_INFO(line(
                function, QStringLiteral(" account info :  account Id : %1 , owner Id : %2").arg(accountId, ownerId)));
            initiateRequestToGetLoginUserInformation(accountId, ownerId_, authToken_);
        },
        [this, function](const Error &error) {
            APP_LOG_ERROR(line(function, QStringLiteral(" getAccountInfo")));
            reportDirectly(error, KazooErrorModuleType::sipAccountInfoRequest);
        });
}

void MRXKazooServiceProvider::initiateRequestToGetLoginUserInformation(const QString &accountId, const QString &userId,
                                                                       const QString &token)
{
    const QString function = QStringLiteral("initiateRequestToGetLoginUserInformation(_:userId:token:)");
    APP_LOG_INFO(line(function));
    networkWrapper_.getLoginUserInfo(
        accountId, userId, token, requests_.get(),
        [this, accountId](const QJsonObject &answer) { handleUserRecord(answer, accountId); },
        [this, function](const Error &error) {
            APP_LOG_ERROR(function + QStringLiteral(" getLoginUserInfo"));
            reportDirectly(error, KazooErrorModuleType::sipUserInfoRequest);
        });
}

void MRXKazooServiceProvider::handleUserRecord(const QJsonObject &answer, const QString &accountId)
{
    const auto record = MRXUserInfoObject::from(answer);
    const auto userName = record.data ? record.data->userName : std::nullopt;
    email_ = text(record.emailId);
    APP_LOG_INFO(QStringLiteral("initiateRequestToGetLoginUserInformation(_:userId:token:)")
                 + QStringLiteral(" fetched email : %1 name : %2 %3 ext : %4 email : %5 , userId : %6 , username : %7")
                       .arg(email_, text(record.firstName), text(record.lastName), text(record.phoneExtension), email_,
                            text(record.userId), text(userName)));
    loginUserObj_ = MRXLoginUser();
    if (record.emailId && record.firstName && record.lastName && record.phoneExtension && record.userId && userName)
        loginUserObj_->updateLoginUser(*record.firstName, *record.lastName, *record.phoneExtension, *record.emailId,
                                       *record.userId, *userName);
    else
        APP_LOG_INFO(QStringLiteral("No user data"));

    // A request refused at once (no network) reports synchronously, and the delegate may drop us.
    const QPointer<MRXKazooServiceProvider> self(this);
    initiateRealmRequest(authToken_, accountId);
    if (!self)
        return;
    initiateUsersDownloadRequest(authToken_, accountId);
    if (!self)
        return;
    initiateDeviceRequest(authToken_, accountId, ownerId_);
}

void MRXKazooServiceProvider::initiateRealmRequest(const QString &token, const QString &accountId)
{
    APP_LOG_INFO(line(QStringLiteral("initiateRealmRequest(_:accountId:)")));
    networkWrapper_.getDomainInfo(
        accountId, token, requests_.get(), [this](const QJsonObject &answer) { handleRealm(answer); },
        [this](const Error &error) {
            realmState_ = RealmState::failed;
            delegateError(ReportPath::sipCredentials, &error, error.code, KazooErrorModuleType::sipReamRequest);
        });
}

void MRXKazooServiceProvider::handleRealm(const QJsonObject &answer)
{
    const auto domain = MRXDomainInfoObject::from(answer);
    if (domain.status == QLatin1String("error")) {
        realmState_ = RealmState::failed;
        reportServerError(ReportPath::sipCredentials, answer, KazooErrorModuleType::sipReamRequest, false);
        return;
    }
    sipRealm_ = domain.data ? text(domain.data->realm) : QString();
    NetworkGlobalVariables::updateDomain(sipRealm_);
    APP_LOG_INFO(line(QStringLiteral("initiateRealmRequest(_:accountId:)"),
                      QStringLiteral(" Fetched :- Realm data : ") + sipRealm_));
    realmState_ = RealmState::known;
    if (credentialsAwaitRealm_)
        reportSIPCredentials();
}

void MRXKazooServiceProvider::initiateDeviceRequest(const QString &token, const QString &accountId,
                                                    const QString &ownerId)
{
    const QString function = QStringLiteral("initiateDeviceRequest(_:accountId:ownerId:)");
    APP_LOG_INFO(line(function));
    networkWrapper_.getRegisteredDeviceList(
        accountId, ownerId, token, requests_.get(),
        [this, token, accountId, ownerId](const QJsonObject &answer) {
            handleDevices(answer, token, accountId, ownerId);
        },
        [this, function](const Error &error) {
            APP_LOG_ERROR(line(function, QStringLiteral(" getRegisteredDeviceList")));
            delegateError(ReportPath::sipCredentials, &error, error.code, KazooErrorModuleType::sipDeviceIdRequest);
        });
}

void MRXKazooServiceProvider::handleDevices(const QJsonObject &answer, const QString &token, const QString &accountId,
                                            const QString &ownerId)
{
    const QString function = QStringLiteral("initiateDeviceRequest(_:accountId:ownerId:)");
    if (isErrorStatus(answer)) {
        reportServerError(ReportPath::sipCredentials, answer, KazooErrorModuleType::sipDeviceIdRequest, false);
        return;
    }
    for (const QJsonValue &element : arrayOrEmpty(answer.value(QLatin1String("data")))) {
        const QJsonObject device = element.toObject();
        const QJsonValue owner = device.value(QLatin1String("owner_id"));
        const QJsonValue type = device.value(QLatin1String("device_type"));
        if (!owner.isString() || owner.toString() != ownerId || type.toString() != QLatin1String("softphone"))
            continue;
        const QString deviceId = text(MRXRegisteredDeviceData::from(device).deviceId);
        if (deviceId.isEmpty()) {
            APP_LOG_ERROR(line(function, QStringLiteral(" the softphone device has no id")));
            delegateError(ReportPath::sipCredentials, nullptr, RestError::kMissingMember,
                          KazooErrorModuleType::sipDeviceIdRequest);
            return;
        }
        APP_LOG_INFO(line(function, QStringLiteral(" Fetched :- Device ID : ") + deviceId));
        initiateSIPCredentialRequest(token, accountId, deviceId);
        return;
    }
    APP_LOG_ERROR(line(
        function, QStringLiteral(" Didn't got the user device details error code %1").arg(RestError::kNoSoftphone)));
    delegateError(ReportPath::sipCredentials, nullptr, RestError::kNoSoftphone,
                  KazooErrorModuleType::sipDeviceIdRequest);
}

void MRXKazooServiceProvider::initiateSIPCredentialRequest(const QString &token, const QString &accountId,
                                                           const QString &deviceId)
{
    const QString function = QStringLiteral("initiateSIPCredentialRequest(_:accountId:deviceId:)");
    APP_LOG_INFO(line(function));
    networkWrapper_.getSIPCredentials(
        accountId, token, deviceId, requests_.get(),
        [this, accountId](const QJsonObject &answer) { handleSIPCredentials(answer, accountId); },
        [this, function](const Error &error) {
            APP_LOG_ERROR(line(function, QStringLiteral(" getSIPCredentials")));
            delegateError(ReportPath::sipCredentials, &error, error.code, KazooErrorModuleType::sipCredentials);
        });
}

void MRXKazooServiceProvider::handleSIPCredentials(const QJsonObject &answer, const QString &accountId)
{
    const QString function = QStringLiteral("initiateSIPCredentialRequest(_:accountId:deviceId:)");
    if (isErrorStatus(answer)) {
        reportServerError(ReportPath::sipCredentials, answer, KazooErrorModuleType::sipCredentials, true);
        return;
    }
    const auto data = answer.value(QLatin1String("data"));
    const auto credentials = MRXSIPCredentialObject::from(data.toObject());
    sipUsername_ = credentials.sipUser ? text(credentials.sipUser->username) : QString();
    sipPassword_ = credentials.sipUser ? text(credentials.sipUser->password) : QString();
    // Reported as they are, empty values would send the connection manager round again at once.
    if (!data.isObject() || sipUsername_.isEmpty() || sipPassword_.isEmpty()) {
        APP_LOG_ERROR(line(function, QStringLiteral(" answer lacks sip.username or sip.password")));
        delegateError(ReportPath::sipCredentials, nullptr, RestError::kMissingMember,
                      KazooErrorModuleType::sipCredentials);
        return;
    }
    const QPointer<MRXKazooServiceProvider> self(this);
    initiateVoicemailBoxFetch(authToken_, accountId, ownerId_);
    if (!self)
        return;
    switch (realmState_) {
    case RealmState::known:
        reportSIPCredentials();
        break;
    case RealmState::pending:
        // Without the realm the credentials would register nowhere: report them with it.
        APP_LOG_INFO(line(function, QStringLiteral(" waiting for the realm")));
        credentialsAwaitRealm_ = true;
        break;
    case RealmState::failed:
        APP_LOG_INFO(line(function, QStringLiteral(" realm request failed: credentials not reported")));
        break;
    }
}

void MRXKazooServiceProvider::reportSIPCredentials()
{
    credentialsAwaitRealm_ = false;
    if (sipRealm_.isEmpty()) {
        sipRealm_ = QString(QLatin1String(""));
        APP_LOG_INFO(line(QStringLiteral("initiateSIPCredentialRequest(_:accountId:deviceId:)"),
                          QStringLiteral(" SIP Realm is null")));
    }
    sipUser_.updateUser(email_, sipUsername_, sipPassword_, sipRealm_, proxy_);
    if (delegate_)
        delegate_->didReceiveSIPCredentials(sipUser_, *loginUserObj_);
}

void MRXKazooServiceProvider::initiateUsersDownloadRequest(const QString &token, const QString &accountId)
{
    APP_LOG_INFO(line(QStringLiteral("initiateUsersDownloadRequest(_:accountId:)")));
    networkWrapper_.getRemoteContacts(
        accountId, token, requests_.get(), [this](const QJsonObject &answer) { handleDirectory(answer); },
        [this](const Error &error) {
            delegateError(ReportPath::remoteContacts, &error, error.code, KazooErrorModuleType::sipCredentials);
        });
}

void MRXKazooServiceProvider::handleDirectory(const QJsonObject &answer)
{
    const auto users = MRXUserObject::from(answer);
    if (users.status == QLatin1String("error")) {
        reportServerError(ReportPath::remoteContacts, answer, KazooErrorModuleType::sipCredentials, true);
        return;
    }
    if (!answer.value(QLatin1String("data")).isArray()) {
        APP_LOG_ERROR(line(QStringLiteral("initiateUsersDownloadRequest(_:accountId:)"),
                           QStringLiteral(" answer lacks the users list")));
        delegateError(ReportPath::remoteContacts, nullptr, RestError::kMissingMember,
                      KazooErrorModuleType::sipCredentials);
        return;
    }
    if (!delegate_)
        return;
    QList<MRXRemoteContactEntry> contacts;
    for (const QJsonValue &entry : users.data)
        if (entry.isObject())
            contacts.append(entry.toObject());
    delegate_->didReceiveRemoteContacts(contacts, email_);
}

void MRXKazooServiceProvider::initiateVoicemailBoxFetch(const QString &token, const QString &accountId,
                                                        const QString &ownerId)
{
    const QString function = QStringLiteral("initiateVoicemailBoxFetch(_:accountId:ownerID:)");
    const QPointer<MRXKazooServiceProvider> self(this);
    networkWrapper_.getAppProfileSpeedDials(token, requests_.get(),
                                            [this](const QList<MRXPredefinedFavorite> &favorites) {
                                                if (delegate_)
                                                    delegate_->didFetchPredefinedFavorites(favorites);
                                            });
    if (!self)
        return;
    APP_LOG_INFO(line(function));
    networkWrapper_.getVoicemailBoxInfo(
        accountId, token, requests_.get(),
        [this, ownerId](const QJsonObject &answer) { handleVoicemailBoxes(answer, ownerId); },
        [this, function](const Error &error) {
            APP_LOG_ERROR(line(function, QStringLiteral(" Unable to fetch voicemail number ") + error.description));
            delegateError(ReportPath::voicemailBox, &error, error.code, KazooErrorModuleType::voicemailBox);
        });
}

void MRXKazooServiceProvider::handleVoicemailBoxes(const QJsonObject &answer, const QString &ownerId)
{
    const QString function = QStringLiteral("initiateVoicemailBoxFetch(_:accountId:ownerID:)");
    if (isErrorStatus(answer)) {
        APP_LOG_ERROR(line(function,
                           QStringLiteral(" Unable to fetch voicemail number ")
                               + LogRedaction::json(answer.value(QLatin1String("message")))));
        reportServerError(ReportPath::voicemailBox, answer, KazooErrorModuleType::voicemailBox, true);
        return;
    }
    if (!answer.value(QLatin1String("data")).isArray()) {
        APP_LOG_ERROR(line(function, QStringLiteral(" Unable to fetch voicemail number: answer lacks the box list")));
        delegateError(ReportPath::voicemailBox, nullptr, RestError::kMissingMember, KazooErrorModuleType::voicemailBox);
        return;
    }
    std::optional<MRXVoicemailBoxData> chosen;
    for (const QJsonValue &element : answer.value(QLatin1String("data")).toArray()) {
        const QJsonValue owner = element.toObject().value(QLatin1String("owner_id"));
        if (owner.isString() && !owner.toString().isEmpty() && owner.toString() == ownerId)
            chosen = MRXVoicemailBoxData::from(element.toObject());
    }
    const std::optional<QString> number = chosen ? chosen->mailboxNumber : std::nullopt;
    APP_LOG_INFO(line(function, QStringLiteral(" voicemail number:") + text(number)));
    if (number)
        loginUserObj_->voicemailNumber = *number;
    // Meant for the console, not the log files: this line is how someone watching a terminal sees
    // which voicemail box the sign-in found.
    std::cout << "voicemail data : " << loginUserObj_->voicemailNumber.toStdString()
              << " , name : " << loginUserObj_->firstName.toStdString() << std::endl;
    if (delegate_)
        delegate_->didFetchVoicemailNumberForUser(*loginUserObj_);
}

void MRXKazooServiceProvider::reportServerError(ReportPath path, const QJsonObject &answer, KazooErrorModuleType module,
                                                bool wrapMessage)
{
    const QJsonValue message = answer.value(QLatin1String("message"));
    QVariantMap userInfo;
    if (message.isObject())
        userInfo = wrapMessage ? QVariantMap{{QStringLiteral("message"), message.toObject().toVariantMap()}}
                               : message.toObject().toVariantMap();
    delegateError(path, nullptr, serverErrorCode(answer), module, userInfo);
}

void MRXKazooServiceProvider::delegateError(ReportPath path, const Error *error, qint64 code,
                                            KazooErrorModuleType module, const QVariantMap &message)
{
    static const QMap<ReportPath, QString> operationNames{
        {ReportPath::sipCredentials, QStringLiteral("delegateSipError(_:errorCode:module:message:)")},
        {ReportPath::remoteContacts, QStringLiteral("delegateRemoteContactError(_:errorCode:module:message:)")},
        {ReportPath::voicemailBox, QStringLiteral("delegateVoicemailBoxError(_:errorCode:module:message:)")},
    };
    const Error reported = error ? *error : RestError::make(RestError::kRestDomain, code, message);
    APP_LOG_ERROR(line(operationNames.value(path), reported.description));
    report(path, reported, module);
}

void MRXKazooServiceProvider::reportDirectly(const Error &error, KazooErrorModuleType module)
{
    report(ReportPath::sipCredentials, error, module);
}

void MRXKazooServiceProvider::report(ReportPath path, const Error &error, KazooErrorModuleType module)
{
    const auto texts = MRXErrorHandler::titleAndMessage(&error, vendor_, static_cast<int>(module));
    if (!delegate_)
        return;
    switch (path) {
    case ReportPath::sipCredentials:
        delegate_->didFailToReceiveSIPCredentials(error, texts.title, texts.message);
        break;
    case ReportPath::remoteContacts:
        delegate_->didFailToReceiveRemoteContacts(error, texts.title, texts.message);
        break;
    case ReportPath::voicemailBox:
        delegate_->didFailToReceiveVoicemailBox(error, texts.title, texts.message);
        break;
    }
}

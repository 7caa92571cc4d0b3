#include "signin/TOSSOUserInfo.h"

#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/StoredFile.h"
#include "platform/PQKeychain.h"

#include <QFile>

namespace {

const QString kRefreshToken = QStringLiteral("refresh.token");
const QString kAccessToken = QStringLiteral("access.token");
const QString kExpiry = QStringLiteral("access.expire");
const QString kUserId = QStringLiteral("user.id");
const QString kUserName = QStringLiteral("user.name");
const QString kUrl = QStringLiteral("url");
const QString kHost = QStringLiteral("host");

QString keychainService()
{
    return QString::fromLatin1(TOSSOUserInfo::kKeychainService);
}

QString stringValue(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

void insertWhenPresent(QVariantMap &dictionary, const QString &key, const QString &value)
{
    if (!value.isNull())
        dictionary.insert(key, value);
}

bool storeToken(const QString &token, const QString &key)
{
    Error error;
    const bool stored = token.isNull() ? PQKeychain::deletePasswordForService(keychainService(), key, &error)
                                       : PQKeychain::setPassword(token, keychainService(), key, &error);
    if (!stored && !token.isNull())
        APP_LOG_ERROR(
            QStringLiteral("The single sign-on token could not be kept in the keyring: %1").arg(error.description));
    return stored || token.isNull();
}

bool writeDictionary(const QVariantMap &dictionary)
{
    QString problem;
    if (AtomicFile::write(TOSSOUserInfo::storePath(), PropertyList::serialize(dictionary),
                          AtomicFile::Access::OwnerOnly, &problem))
        return true;
    APP_LOG_ERROR(QStringLiteral("The single sign-on record could not be written: %1").arg(problem));
    return false;
}

} // namespace

QString TOSSOUserInfo::storePath()
{
    return AppPaths::dataFile(QString::fromLatin1(kFileName));
}

bool TOSSOUserInfo::save() const
{
    APP_LOG_INFO(QStringLiteral("Saving creds"));
    // No token is kept in the clear: without a keyring the next start goes through the browser.
    if (!storeToken(accessToken, kAccessToken) || !storeToken(refreshToken, kRefreshToken))
        return false;
    QVariantMap dictionary;
    if (accessTokenExp)
        dictionary.insert(kExpiry, *accessTokenExp);
    insertWhenPresent(dictionary, kUserId, userId);
    insertWhenPresent(dictionary, kUserName, userName);
    insertWhenPresent(dictionary, kUrl, serverUrl);
    insertWhenPresent(dictionary, kHost, serverHost);
    return writeDictionary(dictionary);
}

std::optional<TOSSOUserInfo> TOSSOUserInfo::restore()
{
    // The record holds a few short texts and a date.
    constexpr qint64 kMaximumSize = 64 * 1024;
    std::optional<QVariantMap> dictionary;
    if (QFile::exists(storePath())) {
        QString error;
        if (const auto bytes = StoredFile::read(storePath(), kMaximumSize, &error))
            dictionary = PropertyList::parse(*bytes);
        else
            APP_LOG_ERROR(QStringLiteral("Saved creds not read: %1").arg(error));
    }
    if (!dictionary) {
        APP_LOG_INFO(QStringLiteral("No saved creds: dict"));
        return std::nullopt;
    }
    TOSSOUserInfo record;
    const QVariant expiry = dictionary->value(kExpiry);
    if (expiry.metaType().id() == QMetaType::QDateTime)
        record.accessTokenExp = expiry.toDateTime();
    record.userId = stringValue(*dictionary, kUserId);
    record.userName = stringValue(*dictionary, kUserName);
    record.serverUrl = stringValue(*dictionary, kUrl);
    record.serverHost = stringValue(*dictionary, kHost);
    // The keyring is only asked about a record that the file holds.
    if (record.accessTokenExp && !record.userName.isNull() && !record.serverHost.isNull()) {
        record.accessToken = PQKeychain::passwordForService(keychainService(), kAccessToken);
        record.refreshToken = PQKeychain::passwordForService(keychainService(), kRefreshToken);
    }
    if (record.accessToken.isNull() || !record.accessTokenExp || record.userName.isNull()
        || record.serverHost.isNull()) {
        APP_LOG_INFO(QStringLiteral("No saved creds: missed data"));
        return std::nullopt;
    }
    APP_LOG_INFO(QStringLiteral("Got saved creds"));
    return record;
}

void TOSSOUserInfo::remove()
{
    APP_LOG_INFO(QStringLiteral("Delete saved creds"));
    writeDictionary({});
    PQKeychain::deletePasswordForService(keychainService(), kAccessToken);
    PQKeychain::deletePasswordForService(keychainService(), kRefreshToken);
}

bool TOSSOUserInfo::upToDate(const QDateTime &now) const
{
    return !accessToken.isEmpty() && accessTokenExp && *accessTokenExp >= now;
}

#include "signin/TOSSOUserInfo.h"

#include "base/AppPaths.h"
#include "base/AtomicFile.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/StoredFile.h"
#include "platform/PQKeychain.h"

#include <QCoreApplication>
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

// The record's removals so far: a save that began before the latest one does not write the file.
quint64 &removals()
{
    static quint64 count = 0;
    return count;
}

QObject *keyringContext()
{
    return QCoreApplication::instance();
}

// A null token is removed from the keyring; its removal failing does not fail the save.
void storeToken(const QString &token, const QString &key, std::function<void(bool)> stored)
{
    if (token.isNull()) {
        PQKeychain::deletePasswordForService(keychainService(), key, keyringContext(),
                                             [stored](const PQKeychain::Answer &) { stored(true); });
        return;
    }
    PQKeychain::setPassword(
        token, keychainService(), key, keyringContext(), [stored](const PQKeychain::Answer &answer) {
            if (!answer.succeeded())
                APP_LOG_ERROR(QStringLiteral("The single sign-on token could not be kept in the keyring: %1")
                                  .arg(answer.error.description));
            stored(answer.succeeded());
        });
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

void TOSSOUserInfo::save(std::function<void(bool saved)> done) const
{
    APP_LOG_INFO(QStringLiteral("Saving creds"));
    // Both tokens go to the keyring at once; the file follows when both are kept, unless the record
    // was removed meanwhile (the removal's own keyring calls come after these, so they win).
    struct Saving {
        TOSSOUserInfo record;
        std::function<void(bool)> done;
        quint64 removalsBefore;
        int missing = 2;
        bool stored = true;
    };
    auto saving = std::make_shared<Saving>(Saving{*this, std::move(done), removals()});
    const auto kept = [saving](bool stored) {
        saving->stored = saving->stored && stored;
        if (--saving->missing > 0)
            return;
        bool saved = saving->stored;
        if (saved && removals() != saving->removalsBefore) {
            APP_LOG_INFO(QStringLiteral("Saved creds removed while being saved; not written"));
            saved = false;
        }
        // No token is kept in the clear: without a keyring the next start goes through the browser.
        if (saved) {
            const TOSSOUserInfo &record = saving->record;
            QVariantMap dictionary;
            if (record.accessTokenExp)
                dictionary.insert(kExpiry, *record.accessTokenExp);
            insertWhenPresent(dictionary, kUserId, record.userId);
            insertWhenPresent(dictionary, kUserName, record.userName);
            insertWhenPresent(dictionary, kUrl, record.serverUrl);
            insertWhenPresent(dictionary, kHost, record.serverHost);
            saved = writeDictionary(dictionary);
        }
        if (saving->done)
            saving->done(saved);
    };
    storeToken(accessToken, kAccessToken, kept);
    storeToken(refreshToken, kRefreshToken, kept);
}

void TOSSOUserInfo::restore(QObject *context, std::function<void(const Restored &)> answer)
{
    const auto answerLater = [context, answer](const Restored &restored) {
        QMetaObject::invokeMethod(
            context, [answer, restored] { answer(restored); }, Qt::QueuedConnection);
    };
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
        return answerLater({});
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
    if (!record.accessTokenExp || record.userName.isNull() || record.serverHost.isNull()) {
        APP_LOG_INFO(QStringLiteral("No saved creds: missed data"));
        return answerLater({});
    }
    // Both tokens are asked for at once, so a keyring that does not answer costs one wait limit.
    struct Tokens {
        TOSSOUserInfo record;
        std::function<void(const Restored &)> answer;
        int missing = 2;
        bool accessTokenGivenUp = false;
    };
    auto tokens = std::make_shared<Tokens>(Tokens{record, answer});
    const auto arrived = [tokens](QString TOSSOUserInfo::*token) {
        return [tokens, token](const PQKeychain::Answer &stored) {
            tokens->record.*token = stored.password();
            if (token == &TOSSOUserInfo::accessToken)
                tokens->accessTokenGivenUp = stored.error.code == PQKeychain::kNoAnswer;
            if (--tokens->missing > 0)
                return;
            if (tokens->accessTokenGivenUp) {
                APP_LOG_INFO(QStringLiteral("Saved creds not read: the keyring did not answer"));
                return tokens->answer({std::nullopt, true});
            }
            if (tokens->record.accessToken.isNull()) {
                APP_LOG_INFO(QStringLiteral("No saved creds: missed data"));
                return tokens->answer({});
            }
            APP_LOG_INFO(QStringLiteral("Got saved creds"));
            tokens->answer({tokens->record, false});
        };
    };
    PQKeychain::passwordForService(keychainService(), kAccessToken, context, arrived(&TOSSOUserInfo::accessToken));
    PQKeychain::passwordForService(keychainService(), kRefreshToken, context, arrived(&TOSSOUserInfo::refreshToken));
}

void TOSSOUserInfo::remove()
{
    APP_LOG_INFO(QStringLiteral("Delete saved creds"));
    ++removals();
    writeDictionary({});
    for (const QString &key : {kAccessToken, kRefreshToken})
        PQKeychain::deletePasswordForService(
            keychainService(), key, keyringContext(), [](const PQKeychain::Answer &answer) {
                if (!answer.succeeded())
                    APP_LOG_INFO(QStringLiteral("Saved token not removed: %1").arg(answer.error.description));
            });
}

bool TOSSOUserInfo::upToDate(const QDateTime &now) const
{
    return !accessToken.isEmpty() && accessTokenExp && *accessTokenExp >= now;
}

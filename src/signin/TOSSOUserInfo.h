#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a completed single sign-on produced, kept so the next start can sign in again without the
// browser while the token is valid. The file ".telvooffice.dat" in the data folder (an XML property
// list, owner-only) holds everything but the two tokens, which live in the Secret Service: a token
// is never written to a file, and a record whose tokens the keyring lacks counts as absent.
class TOSSOUserInfo {
public:
    static constexpr auto kFileName = ".telvooffice.dat";
    static constexpr auto kKeychainService = "telvooffice-sso";

    QString refreshToken;
    QString accessToken;
    std::optional<QDateTime> accessTokenExp;
    QString userId;
    QString userName;
    QString serverUrl;
    QString serverHost;

    static QString storePath();

    // False (with a log line) when the tokens cannot be kept in the keyring or the file not written.
    bool save() const;
    // The saved record, when it has an access token, its expiry, a user name and a host.
    static std::optional<TOSSOUserInfo> restore();
    // Leaves the file empty and removes the tokens from the keyring.
    static void remove();

    // The token is there and its expiry is not earlier than now.
    bool upToDate(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
};

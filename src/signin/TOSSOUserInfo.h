#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What a completed single sign-on produced, kept so the next start can sign in again without the
// browser while the token is valid. The file ".telvooffice.dat" in the data folder (an XML property
// list, owner-only) holds everything but the two tokens, which live in the Secret Service: a token
// is never written to a file, and a record whose tokens the keyring lacks counts as absent. Nothing
// here waits for the keyring: saving, restoring and removing finish later, in its own time.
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

    // Keeps the tokens in the keyring, then the rest in the file. `done` hears false (after a log
    // line) when the tokens could not be kept, the file not written, or the record was removed
    // meanwhile.
    void save(std::function<void(bool saved)> done = {}) const;
    struct Restored;
    // Answers, as a queued call on the context, with the saved record when it has an access token,
    // its expiry, a user name and a host.
    static void restore(QObject *context, std::function<void(const Restored &)> answer);
    // Leaves the file empty now and has the keyring remove the tokens.
    static void remove();

    // The token is there and its expiry is not earlier than now.
    bool upToDate(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
};

// No record because the keyring did not answer in time is told apart: the record may well be there.
struct TOSSOUserInfo::Restored {
    std::optional<TOSSOUserInfo> record;
    bool keyringStalled = false;
};

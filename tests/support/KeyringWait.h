#pragma once

#include "platform/PQKeychain.h"
#include "signin/TOSSOUserInfo.h"

#include <optional>

// Waits, turning the event loop, for the answer to one asynchronous keyring call, so a test sets
// up and checks the keyring and the saved single-sign-on record in a line.
namespace KeyringWait {

PQKeychain::Answer password(const QString &service, const QString &account);
PQKeychain::Answer store(const QString &password, const QString &service, const QString &account);
PQKeychain::Answer remove(const QString &service, const QString &account);

bool save(const TOSSOUserInfo &record);
std::optional<TOSSOUserInfo> savedRecord();

} // namespace KeyringWait

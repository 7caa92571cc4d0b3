#pragma once

#include <QString>

// The accounts service's deployment values: settings whose defaults are the built-in values,
// so a test run (or another deployment) can point them elsewhere.
namespace AccountsServiceSettings {

// Scheme and host, no trailing slash: "https://accounts.telvooffice.com".
QString baseURL();
// Scheme and host of the page the browser is sent back to after signing in.
QString redirectBaseURL();
QString clientId();
QString clientSecret();

QString baseURLKey();
QString redirectBaseURLKey();
QString clientIdKey();
QString clientSecretKey();

} // namespace AccountsServiceSettings

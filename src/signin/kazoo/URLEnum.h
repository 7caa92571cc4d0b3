#pragma once

#include <QString>

#include <optional>

// The three base URLs of the back-end, all below the REST base URL of the office host.
enum class URLEnum { USER_AUTH_URL, DOMAIN_INFO_URL, ACCOUNT_INFO_URL };

namespace URLEnumText {

QString rawValue(URLEnum value);
// Exactly the three names, case-sensitive.
std::optional<URLEnum> fromRawValue(const QString &text);
// Built from the office host current now.
QString baseURL(URLEnum value);

// An id or token from an earlier answer, percent-encoded so it can only ever be
// one path segment or one query value.
QString encodedComponent(const QString &text);

} // namespace URLEnumText

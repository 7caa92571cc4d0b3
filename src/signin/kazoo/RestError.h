#pragma once

#include "base/Error.h"

#include <optional>

// The error values of the REST layer.
namespace RestError {

// Our own failures: no network (100), a step's server error or a missing member.
inline const QString kRestDomain = QStringLiteral("com.telvooffice.rest");
// A failed HTTP request: its status, or a URL-loading code when no response came.
inline const QString kHttpDomain = QStringLiteral("com.alamofire.error");

constexpr qint64 kNoNetwork = 100;
constexpr qint64 kMissingMember = 5001;
constexpr qint64 kNoSoftphone = 5002;

// URL-loading codes, so that the connection manager retries them.
constexpr qint64 kTimedOut = -1001;
constexpr qint64 kCannotFindHost = -1003;
constexpr qint64 kCannotConnectToHost = -1004;
constexpr qint64 kNotConnectedToInternet = -1009;
constexpr qint64 kUnknown = -1;

// What an HTTP failure's user info may hold: the body was the back-end's own error envelope
// ({"status": "error", ...}), and the seconds its Retry-After header asked to wait.
inline const QString kErrorEnvelopeKey = QStringLiteral("errorEnvelope");
inline const QString kRetryAfterKey = QStringLiteral("retryAfterSeconds");

inline Error make(const QString &domain, qint64 code, const QVariantMap &userInfo = {})
{
    return {domain, code,
            QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(domain).arg(code), userInfo};
}

// Whether the back-end itself said what is wrong: an HTTP failure whose body was its error envelope,
// or an error read from an envelope in a 2xx answer (a server's code in our own domain).
inline bool hasErrorEnvelope(const Error &error)
{
    if (error.domain == kHttpDomain)
        return error.userInfo.value(kErrorEnvelopeKey).toBool();
    return error.domain == kRestDomain && error.code >= 400 && error.code <= 599;
}

inline std::optional<qint64> retryAfter(const Error &error)
{
    const QVariant seconds = error.userInfo.value(kRetryAfterKey);
    return seconds.isValid() ? std::optional<qint64>(seconds.toLongLong()) : std::nullopt;
}

} // namespace RestError

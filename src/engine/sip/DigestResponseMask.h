#pragma once

#include <QString>

// The SIP log goes to support: with the nonce beside it, a digest response lets anyone guess the
// password offline. Masks the response of every Authorization and Proxy-Authorization header
// (folded lines included); everything else stays as the library wrote it.
namespace DigestResponseMask {

constexpr QStringView kMask = u"********";

QString masked(const QString &text);

} // namespace DigestResponseMask

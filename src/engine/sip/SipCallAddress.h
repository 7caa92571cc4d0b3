#pragma once

#include <QString>

#include <linphone++/linphone.hh>

#include <memory>

// SIP addresses for numbers: the number is only ever the user part (escaped by the library),
// the host is always the stored domain, so no text can choose another host or add parameters.
class SipCallAddress {
public:
    // Nothing for an empty number or a domain that is no SIP host.
    static std::shared_ptr<linphone::Address> forNumber(const QString &number, const QString &domain);
    // The destination cleaned like a dialled number first; nothing when no digit is left.
    static std::shared_ptr<linphone::Address> forTransferTarget(const QString &destination, const QString &domain);
};

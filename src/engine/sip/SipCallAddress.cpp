#include "engine/sip/SipCallAddress.h"

#include "base/StringUtilities.h"

std::shared_ptr<linphone::Address> SipCallAddress::forNumber(const QString &number, const QString &domain)
{
    if (number.isEmpty() || domain.isEmpty())
        return nullptr;
    auto address = linphone::Factory::get()->createAddress("sip:" + domain.toStdString());
    if (!address || !address->getUsername().empty())
        return nullptr;
    if (address->setUsername(number.toStdString()) != 0)
        return nullptr;
    return address;
}

std::shared_ptr<linphone::Address> SipCallAddress::forTransferTarget(const QString &destination, const QString &domain)
{
    return forNumber(StringUtilities::phoneNumberByRemovingSpecialCharacters(destination), domain);
}

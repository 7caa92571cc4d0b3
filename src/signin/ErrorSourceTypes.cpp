#include "signin/ErrorSourceTypes.h"

namespace ErrorSourceTypes {

QString rawValue(VendorType vendor)
{
    switch (vendor) {
    case VendorType::Kazoo:
        return QStringLiteral("Kazoo");
    case VendorType::PJSIP:
        return QStringLiteral("PJSIP");
    case VendorType::Others:
        break;
    }
    return QStringLiteral("Others");
}

std::optional<VendorType> vendorFromRawValue(const QString &text)
{
    for (const VendorType vendor : {VendorType::Kazoo, VendorType::PJSIP, VendorType::Others})
        if (rawValue(vendor) == text)
            return vendor;
    return std::nullopt;
}

std::optional<KazooErrorModuleType> kazooModuleFromRawValue(int value)
{
    if (value < 0 || value > static_cast<int>(KazooErrorModuleType::voicemailBox))
        return std::nullopt;
    return static_cast<KazooErrorModuleType>(value);
}

std::optional<PJSIPErrorModuleType> pjsipModuleFromRawValue(int value)
{
    if (value < 0 || value > static_cast<int>(PJSIPErrorModuleType::mediaError))
        return std::nullopt;
    return static_cast<PJSIPErrorModuleType>(value);
}

} // namespace ErrorSourceTypes

#pragma once

#include <QString>

#include <optional>

// Where a failure comes from: the vendor, and the step (module) of that vendor.

enum class VendorType { Kazoo, PJSIP, Others };

enum class KazooErrorModuleType {
    generic = 0,
    sipAuthTokenRequest = 1,
    sipReamRequest = 2,
    sipDeviceIdRequest = 3,
    sipCredentials = 4,
    sipAccountInfoRequest = 5,
    sipUserInfoRequest = 6,
    voicemailBox = 7,
};

enum class PJSIPErrorModuleType {
    generic = 0,
    registrationError = 1,
    callFailed = 2,
    midCallControlError = 3,
    mediaError = 4,
};

namespace ErrorSourceTypes {

QString rawValue(VendorType vendor);
std::optional<VendorType> vendorFromRawValue(const QString &text);
std::optional<KazooErrorModuleType> kazooModuleFromRawValue(int value);
std::optional<PJSIPErrorModuleType> pjsipModuleFromRawValue(int value);

} // namespace ErrorSourceTypes

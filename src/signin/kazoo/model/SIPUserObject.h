#pragma once

#include "base/ModelMapping.h"

// The SIP user name and password of a device.
struct SIPUserObject {
    std::optional<QString> password;
    std::optional<QString> username;

    static SIPUserObject from(const QJsonObject &json) { return ModelMapping::mapped<SIPUserObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("password"), password);
        ModelMapping::map(json, QStringLiteral("username"), username);
    }
};

#pragma once

#include "base/ModelMapping.h"
#include "signin/kazoo/model/MRXUserAuthData.h"

// The user-auth answer.
struct MRXUserAuthObject {
    std::optional<MRXUserAuthData> data;
    std::optional<QString> request_id;
    std::optional<QString> auth_token;
    std::optional<QString> status;

    static MRXUserAuthObject from(const QJsonObject &json) { return ModelMapping::mapped<MRXUserAuthObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        ModelMapping::map(json, QStringLiteral("request_id"), request_id);
        ModelMapping::map(json, QStringLiteral("auth_token"), auth_token);
        ModelMapping::map(json, QStringLiteral("status"), status);
    }
};

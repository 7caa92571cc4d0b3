#pragma once

#include "base/ModelMapping.h"
#include "signin/kazoo/model/MRXUserAuthData.h"

// The token-information answer; only its "data" is read.
struct MRXAccountInfoObject {
    std::optional<MRXUserAuthData> data;
    std::optional<QString> owner_id;
    std::optional<QString> account_id;

    static MRXAccountInfoObject from(const QJsonObject &json)
    {
        return ModelMapping::mapped<MRXAccountInfoObject>(json);
    }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        ModelMapping::map(json, QStringLiteral("owner_id"), owner_id);
        ModelMapping::map(json, QStringLiteral("account_id"), account_id);
    }
};

#pragma once

#include "base/ModelMapping.h"

// The users-list answer; "data" stays an empty array unless the answer holds an array.
struct MRXUserObject {
    std::optional<QString> status;
    QJsonArray data;

    static MRXUserObject from(const QJsonObject &json) { return ModelMapping::mapped<MRXUserObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        ModelMapping::map(json, QStringLiteral("status"), status);
    }
};

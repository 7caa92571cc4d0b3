#pragma once

#include "base/ModelMapping.h"
#include "signin/kazoo/model/MRXDomainInfoData.h"

// The account answer, which carries the realm.
struct MRXDomainInfoObject {
    std::optional<MRXDomainInfoData> data;
    std::optional<QString> status;

    static MRXDomainInfoObject from(const QJsonObject &json) { return ModelMapping::mapped<MRXDomainInfoObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        ModelMapping::map(json, QStringLiteral("status"), status);
    }
};

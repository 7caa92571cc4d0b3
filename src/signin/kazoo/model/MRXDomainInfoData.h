#pragma once

#include "base/ModelMapping.h"

// The account: name, SIP realm and reseller.
struct MRXDomainInfoData {
    std::optional<QString> name;
    std::optional<QString> realm;
    std::optional<QString> reseller_id;

    static MRXDomainInfoData from(const QJsonObject &json) { return ModelMapping::mapped<MRXDomainInfoData>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("name"), name);
        ModelMapping::map(json, QStringLiteral("realm"), realm);
        ModelMapping::map(json, QStringLiteral("reseller_id"), reseller_id);
    }
};

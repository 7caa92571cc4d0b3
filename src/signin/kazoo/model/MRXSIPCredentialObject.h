#pragma once

#include "base/ModelMapping.h"
#include "signin/kazoo/model/SIPUserObject.h"

// The "data" object of the device answer: its SIP credentials.
struct MRXSIPCredentialObject {
    std::optional<SIPUserObject> sipUser;

    static MRXSIPCredentialObject from(const QJsonObject &json)
    {
        return ModelMapping::mapped<MRXSIPCredentialObject>(json);
    }
    void mapping(const QJsonObject &json) { ModelMapping::map(json, QStringLiteral("sip"), sipUser); }
};

#pragma once

#include "base/ModelMapping.h"

// The header lines of a message-waiting notice.
struct MRXMWIAuthObject {
    std::optional<QString> messageWaiting;
    std::optional<QString> message;

    static MRXMWIAuthObject from(const QJsonObject &json) { return ModelMapping::mapped<MRXMWIAuthObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("Messages-Waiting"), messageWaiting);
        ModelMapping::map(json, QStringLiteral("Voice-Message"), message);
    }
};

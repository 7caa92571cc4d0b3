#pragma once

#include "base/ModelMapping.h"

// One device of the device list.
struct MRXRegisteredDeviceData {
    std::optional<QString> deviceId;
    std::optional<QString> name;
    std::optional<QString> owner_id;
    std::optional<QString> device_type;

    static MRXRegisteredDeviceData from(const QJsonObject &json)
    {
        return ModelMapping::mapped<MRXRegisteredDeviceData>(json);
    }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("id"), deviceId);
        ModelMapping::map(json, QStringLiteral("name"), name);
        ModelMapping::map(json, QStringLiteral("owner_id"), owner_id);
        ModelMapping::map(json, QStringLiteral("device_type"), device_type);
    }
};

#pragma once

#include "base/ModelMapping.h"
#include "signin/kazoo/model/MRXRegisteredDeviceData.h"

// The device-list answer; its "data" is an array, so only "status" is read.
struct MRXRegisteredDeviceObject {
    std::optional<MRXRegisteredDeviceData> data;
    std::optional<QString> status;

    static MRXRegisteredDeviceObject from(const QJsonObject &json)
    {
        return ModelMapping::mapped<MRXRegisteredDeviceObject>(json);
    }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        ModelMapping::map(json, QStringLiteral("status"), status);
    }
};

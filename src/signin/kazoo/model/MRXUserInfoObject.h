#pragma once

#include "signin/kazoo/model/MRXUserAuthData.h"

// The user-record answer: its "data" and five values copied out of it.
struct MRXUserInfoObject {
    std::optional<QString> emailId;
    std::optional<MRXUserAuthData> data;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> displayName;
    std::optional<QString> phoneExtension;
    std::optional<QString> userId;

    static MRXUserInfoObject from(const QJsonObject &json) { return ModelMapping::mapped<MRXUserInfoObject>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("data"), data);
        emailId = data ? data->email_id : std::nullopt;
        firstName = data ? data->firstName : std::nullopt;
        lastName = data ? data->lastName : std::nullopt;
        phoneExtension = data ? data->phoneExtension : std::nullopt;
        userId = data ? data->userId : std::nullopt;
    }
};

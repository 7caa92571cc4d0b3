#pragma once

#include "base/ModelMapping.h"

// The "data" object of the user-auth, token-information and user-record answers.
struct MRXUserAuthData {
    std::optional<QString> owner_id;
    std::optional<QString> account_id;
    std::optional<QString> reseller_id;
    std::optional<QString> account_name;
    std::optional<QString> email_id;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> phoneExtension;
    std::optional<QString> userId;
    std::optional<QString> userName;

    static MRXUserAuthData from(const QJsonObject &json) { return ModelMapping::mapped<MRXUserAuthData>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("owner_id"), owner_id);
        ModelMapping::map(json, QStringLiteral("account_id"), account_id);
        ModelMapping::map(json, QStringLiteral("reseller_id"), reseller_id);
        ModelMapping::map(json, QStringLiteral("account_name"), account_name);
        ModelMapping::map(json, QStringLiteral("email"), email_id);
        ModelMapping::map(json, QStringLiteral("first_name"), firstName);
        ModelMapping::map(json, QStringLiteral("last_name"), lastName);
        ModelMapping::map(json, QStringLiteral("presence_id"), phoneExtension);
        ModelMapping::map(json, QStringLiteral("id"), userId);
        ModelMapping::map(json, QStringLiteral("username"), userName);
    }
};

#pragma once

#include "base/ModelMapping.h"

// One voicemail box of the voicemail-box list.
struct MRXVoicemailBoxData {
    std::optional<QString> messages;
    std::optional<QString> id;
    std::optional<QString> ownerID;
    std::optional<QString> mailboxNumber;
    std::optional<QString> mailboxName;

    static MRXVoicemailBoxData from(const QJsonObject &json) { return ModelMapping::mapped<MRXVoicemailBoxData>(json); }
    void mapping(const QJsonObject &json)
    {
        ModelMapping::map(json, QStringLiteral("messages"), messages);
        ModelMapping::map(json, QStringLiteral("id"), id);
        ModelMapping::map(json, QStringLiteral("owner_id"), ownerID);
        ModelMapping::map(json, QStringLiteral("mailbox"), mailboxNumber);
        ModelMapping::map(json, QStringLiteral("name"), mailboxName);
    }
};

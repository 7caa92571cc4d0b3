#pragma once

#include "engine/registration/MRXAccountDelegate.h"

#include <QString>

#include <optional>

// Turns the account's message-waiting notices into the unread voicemail count of the
// voicemail badge, announced with "kVoicemailBadgeCountDidChange" (object: the count, or none).
class MRXMWIProvider : public MRXAccountDelegate {
public:
    bool didRecieveMWInfo(const MessageSummaryDictionary &info) override;

    const std::optional<QString> &unreadMessage() const { return unreadMessage_; }
    void setUnreadMessage(const std::optional<QString> &count) { unreadMessage_ = count; }

private:
    std::optional<QString> unreadMessage_;
};

#include "engine/registration/MRXMWIProvider.h"

#include "base/NotificationCenter.h"
#include "engine/registration/MRXMWIAuthObject.h"

#include <QJsonObject>

#include <cstdio>

namespace {

// "2/8 (0/0)": new/old voice messages, then the urgent ones; the count is the first number.
std::optional<QString> countFrom(const std::optional<QString> &voiceMessage)
{
    if (!voiceMessage)
        return std::nullopt;
    const QStringList pieces = voiceMessage->split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QStringList counts = pieces.first().split(u'/', Qt::SkipEmptyParts);
    if (counts.isEmpty())
        return std::nullopt;
    return counts.first();
}

} // namespace

bool MRXMWIProvider::didRecieveMWInfo(const MessageSummaryDictionary &info)
{
    QJsonObject json;
    for (auto it = info.begin(); it != info.end(); ++it)
        json.insert(it.key(), it.value());
    const MRXMWIAuthObject notice = MRXMWIAuthObject::from(json);
    unreadMessage_ = countFrom(notice.message);
    // Meant for the console, not the log files: every message-waiting notice shows its count on a
    // watching terminal as it arrives.
    std::printf("unread message count %s\n", unreadMessage_ ? qPrintable(*unreadMessage_) : "nil");
    std::fflush(stdout);
    NotificationCenter::defaultCenter().post(QStringLiteral("kVoicemailBadgeCountDidChange"),
                                             unreadMessage_ ? QVariant(*unreadMessage_) : QVariant());
    return true;
}

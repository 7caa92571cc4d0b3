#include "ui/calls/CallScreenUser.h"

namespace CallScreenUser {

User createUserWithDisplayName(const QString &displayName, const QString &extension, const QImage &avatarImage,
                               const QString &callType)
{
    User user;
    user.displayName = displayName.isNull() ? extension : displayName;
    user.extension = extension;
    user.setAvatarImage(avatarImage);
    user.callType = callType.isNull() ? QStringLiteral("outgoing") : callType;
    return user;
}

} // namespace CallScreenUser

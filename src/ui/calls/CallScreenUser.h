#pragma once

#include "services/User.h"

#include <QImage>
#include <QString>

// The record a call screen makes for a caller who is no stored contact.
namespace CallScreenUser {

// The number stands in for a missing name, "outgoing" for a missing type.
User createUserWithDisplayName(const QString &displayName, const QString &extension, const QImage &avatarImage,
                               const QString &callType);

} // namespace CallScreenUser

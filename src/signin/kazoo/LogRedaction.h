#pragma once

#include <QJsonValue>
#include <QString>

// Keeps secrets out of log lines: passwords, tokens and the credentials digest.
namespace LogRedaction {

// The value of every "token=" in the URL replaced by "<redacted>".
QString url(const QString &url);

// Compact JSON with the value of every member named "password" or "credentials", or whose
// name contains "token", replaced by "<redacted>", at any depth.
QString json(const QJsonValue &value);

} // namespace LogRedaction

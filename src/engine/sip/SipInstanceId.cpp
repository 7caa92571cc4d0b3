#include "engine/sip/SipInstanceId.h"

#include "base/Log.h"
#include "base/UserDefaults.h"

#include <QUuid>

namespace {

const QString kKey = QStringLiteral("SIP instance id");

} // namespace

QString SipInstanceId::forThisInstallation()
{
    const QString stored = UserDefaults::value(kKey).toString();
    const QUuid parsed(stored);
    if (!parsed.isNull() && parsed.toString(QUuid::WithoutBraces) == stored)
        return stored;
    if (!stored.isEmpty())
        APP_LOG_ERROR(QStringLiteral("The stored SIP instance id is no id; a new one replaces it"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    UserDefaults::setValue(kKey, id);
    // Written at once: a start that ends by a crash must leave the same id to the next one.
    UserDefaults::sync();
    APP_LOG_INFO(QStringLiteral("New SIP instance id %1").arg(id));
    return id;
}

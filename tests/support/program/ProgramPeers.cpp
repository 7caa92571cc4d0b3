/*
 * Starts the test's peers one after another and reports the first failure as a readable phrase.
 * Peers after a failure are not started, and a null notifications pointer skips that step.
 */
#include "support/program/ProgramPeers.h"

#include "support/FakeKazooServer.h"
#include "support/dbusmock/NotificationDaemonMock.h"
#include "support/dbusmock/SystemBusMock.h"
#include "support/peers/KamailioServer.h"

namespace ProgramPeers {

QString start(FakeKazooServer &server, SystemBusMock &systemBus, NotificationDaemonMock *notifications,
              KamailioServer &kamailio)
{
    if (!server.start(443))
        return QStringLiteral("the fake back-end on port 443");
    if (!systemBus.startForTheProgram())
        return QStringLiteral("the system bus with NetworkManager and logind");
    if (notifications && !notifications->start())
        return QStringLiteral("the notification server");
    // This peer's failure also carries its own log text.
    if (!kamailio.start())
        return QStringLiteral("Kamailio: ") + kamailio.logText();
    return {};
}

} // namespace ProgramPeers

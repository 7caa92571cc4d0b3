#pragma once

#include <QString>

class FakeKazooServer;
class KamailioServer;
class NotificationDaemonMock;
class SystemBusMock;

// The servers a test of the program's window starts before the program, in order: the fake Kazoo
// back-end on 127.0.0.1:443, NetworkManager (online) and logind on a private system bus, the
// notification server when one is given, and Kamailio.
namespace ProgramPeers {

// Empty when every one started, else which did not.
QString start(FakeKazooServer &server, SystemBusMock &systemBus, NotificationDaemonMock *notifications,
              KamailioServer &kamailio);

} // namespace ProgramPeers

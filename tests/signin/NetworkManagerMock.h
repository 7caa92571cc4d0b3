#pragma once

#include "support/dbusmock/SystemBusMock.h"

#include <QString>
#include <QVariant>

// NetworkManager as python3-dbusmock's template plays it, on a private system bus that
// this process uses from then on (DBUS_SYSTEM_BUS_ADDRESS). Start it before anything
// touches the system bus.
class NetworkManagerMock {
public:
    static constexpr uint kDisconnected = SystemBusMock::kNetworkDisconnected;
    static constexpr uint kConnectedGlobal = SystemBusMock::kNetworkConnectedGlobal;

    bool start();

    // A Wi-Fi device with an active connection to an access point, made the primary connection.
    bool addPrimaryWiFi(const QString &interfaceName, const QString &ssid);
    bool setGlobalConnectionState(uint state);
    // A service that hangs: it keeps its name on the bus but answers nothing until resumed.
    void pause();
    void resume();

private:
    QVariant mockCall(const QString &path, const QString &method, const QVariantList &arguments);

    SystemBusMock bus_;
};

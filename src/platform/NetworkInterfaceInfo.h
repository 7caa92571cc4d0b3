#pragma once

#include <QString>

// The interface the machine reaches the network through, and its Wi-Fi network name.
struct NetworkInterfaceInfo {
    QString interfaceName;
    QString ssid; // empty when not on Wi-Fi

    // From NetworkManager's primary connection over the system bus; without NetworkManager,
    // the first interface that is up, running and not loopback, with no SSID.
    static NetworkInterfaceInfo current();
};

#pragma once

#include "platform/NetworkReachabilitySource.h"

// Reachability from QNetworkInformation: the "networkmanager" backend, else "glib".
// Online or Site is reachable; Disconnected or Local is not; Unknown, or no backend
// at all, counts as reachable, so a machine without a network service can still sign in.
class QtNetworkReachabilitySource : public NetworkReachabilitySource {
    Q_OBJECT
public:
    explicit QtNetworkReachabilitySource(QObject *parent = nullptr);

    quint32 flags() const override;
};

#pragma once

#include "platform/NetworkReachabilitySource.h"

// The network as the driver's commands set it, in place of the system's while it lives:
// a test's network namespace has no route out, yet the run needs the network "up".
class DriverNetwork : public NetworkReachabilitySource {
    Q_OBJECT
public:
    DriverNetwork();
    ~DriverNetwork() override;

    quint32 flags() const override { return reachable_ ? kReachableFlag : 0; }
    bool isReachable() const { return reachable_; }
    void setReachable(bool reachable);

private:
    bool reachable_ = true;
};

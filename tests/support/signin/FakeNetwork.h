#pragma once

#include "support/signin/FakeReachabilitySource.h"

#include "platform/NetworkInterfaceInfo.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/Reachability.h"

#include <QtTest/QTest>

#include <memory>

// A network state the test sets, and the network monitor that reads it as the program's does.
class FakeNetwork {
public:
    explicit FakeNetwork(bool reachable = true)
        : source_(flagsFor(reachable))
    {
    }

    MRXNetworkMonitor &monitor() { return monitor_; }

    // The monitor hears of a change on a later turn of the event loop: true once it has.
    [[nodiscard]] bool setReachable(bool reachable)
    {
        source_.setFlags(flagsFor(reachable));
        return QTest::qWaitFor([&] { return monitor_.isReachable() == reachable; }, 5000);
    }

private:
    static quint32 flagsFor(bool reachable) { return reachable ? quint32(Reachability::Reachable) : 0; }

    FakeReachabilitySource source_;
    MRXNetworkMonitor monitor_{std::make_unique<Reachability>(&source_), [] { return NetworkInterfaceInfo{}; }};
};

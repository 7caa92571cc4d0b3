#pragma once

#include "platform/NetworkReachabilitySource.h"

// A network state the test sets; injected as the current source while it lives.
class FakeReachabilitySource : public NetworkReachabilitySource {
    Q_OBJECT
public:
    explicit FakeReachabilitySource(quint32 flags = kReachableFlag)
        : flags_(flags)
    {
        inject(this);
    }
    ~FakeReachabilitySource() override { inject(nullptr); }

    quint32 flags() const override { return flags_; }

    void setFlags(quint32 flags)
    {
        flags_ = flags;
        emit flagsChanged(flags);
    }

private:
    quint32 flags_;
};

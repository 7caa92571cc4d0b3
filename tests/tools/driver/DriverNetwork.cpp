#include "DriverNetwork.h"

DriverNetwork::DriverNetwork()
{
    inject(this);
}

DriverNetwork::~DriverNetwork()
{
    inject(nullptr);
}

void DriverNetwork::setReachable(bool reachable)
{
    reachable_ = reachable;
    emit flagsChanged(flags());
}

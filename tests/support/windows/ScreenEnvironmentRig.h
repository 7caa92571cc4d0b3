#pragma once

#include "support/signin/FakeNetwork.h"
#include "support/signin/SignInRig.h"
#include "support/windows/ScriptedSingleSignOn.h"

#include "assembly/RootScreenRole.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "ui/ScreenEnvironment.h"

#include <QStringList>

// Everything a root screen works with, for a test of what the screen does by itself: the sign-in
// managers over a network the test sets (no back-end is asked), the root-screen role, an empty call
// list, a scripted single sign-on, and the calls the screen starts and the reconnections it asks
// for, counted. The data folder must be the test's own before it is made.
class ScreenEnvironmentRig {
public:
    ScreenEnvironmentRig();
    ScreenEnvironmentRig(const ScreenEnvironmentRig &) = delete;
    ScreenEnvironmentRig &operator=(const ScreenEnvironmentRig &) = delete;

    ScreenEnvironment environment();

    FakeNetwork network;
    MRXNetworkWrapper wrapper{network.monitor()};
    RootScreenRole rootScreen;
    SignInRig signIn{rootScreen, wrapper};
    MRXVoIPCallManager calls{[](const QString &) { return MRXCallPtr(); }, [] { return CallStartRefusal::None; }};
    ScriptedSingleSignOn singleSignOn;
    QStringList placedCalls;
    int reconnections = 0;
};

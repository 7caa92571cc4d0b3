#include "support/windows/ScreenEnvironmentRig.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

ScreenEnvironmentRig::ScreenEnvironmentRig()
{
    signIn.assemble();
    // The address book loads in the background and stores what it found: done before a test starts.
    if (!QTest::qWaitFor([this] { return !signIn.contacts->isFetchingAddressBook(); }, 10000))
        ADD_FAILURE() << "the address book did not load";
}

ScreenEnvironment ScreenEnvironmentRig::environment()
{
    return {.loginManager = *signIn.login,
            .appManager = *signIn.app,
            .rootScreen = rootScreen,
            .voipCallManager = calls,
            .contacts = *signIn.contacts,
            .singleSignOn = singleSignOn,
            .isNetworkReachable = signIn.networkReachable(),
            .reconnectNow = [this] { ++reconnections; },
            .unreadVoicemailCount = [] { return std::optional<QString>(); },
            .placeCall = [this](const QString &number, const UserPtr &) { placedCalls << number; }};
}

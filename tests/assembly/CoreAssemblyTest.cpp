#include "SignInFakes.h"

#include "assembly/CoreAssembly.h"
#include "engine/MRXSIPManager.h"
#include "engine/calls/MRXCallStateManager.h"
#include "signin/MRXConnectionState.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXSettingsManager.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "support/signin/KazooServerTest.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The real core over the fake back-end; the SIP side of the registration is played by the test.
class CoreAssemblyTest : public KazooServerTest {
protected:
    CoreAssembly::Options recordingRegistrations()
    {
        CoreAssembly::Options options;
        options.registrationTap = [this](SipRegistrationService &) {
            auto recorder = std::make_unique<FakeSipRegistration>();
            sip_ = recorder.get();
            return recorder;
        };
        return options;
    }

    FakeSipRegistration *sip_ = nullptr;
    MRXLoginManagerDelegates loginScreen_;
};

TEST_F(CoreAssemblyTest, ASignInRunsFromTheSignInManagerToTheSipSide)
{
    CoreAssembly core(recordingRegistrations());
    core.networkWrapper().restClient().addCaCertificates(server_.caCertificates());
    ASSERT_NE(sip_, nullptr);

    core.loginManager().signInWithAuthToken(QStringLiteral("SSOJWT"), server_.officeHost(), &loginScreen_);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !sip_->registrations.isEmpty(); }, 10000));
    EXPECT_EQ(core.connectionManager().currentConnectionState(), ConnectionStateSipLoginInProgress);
    EXPECT_EQ(sip_->listener, &core.connectionManager());
}

TEST_F(CoreAssemblyTest, TearsDownAndBuildsAgainInOneProcess)
{
    for (int run = 0; run < 2; ++run) {
        CoreAssembly core;
        EXPECT_EQ(core.sipManager().callDelegate(), &core.callStateManager()) << "run " << run;
    }
}

} // namespace

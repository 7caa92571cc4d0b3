#include "RecordingDelegate.h"
#include "support/signin/FakeNetwork.h"

#include "base/UserDefaults.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/kazoo/MRXKazooServiceProvider.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/RestError.h"
#include "support/FakeKazooServer.h"
#include "support/TempDataFolder.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(DefaultPort, EmailSignInAgainstLocalhostOn443)
{
    TempDataFolder data;
    FakeNetwork network;
    FakeKazooServer server;
    ASSERT_TRUE(server.start(443));
    ASSERT_EQ(server.officeHost(), "localhost");
    MRXNetworkGlobalConstants::baseURL("localhost");
    UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), "https://localhost");
    MRXNetworkWrapper wrapper(network.monitor());
    wrapper.restClient().addCaCertificates(server.caCertificates());

    RecordingDelegate delegate;
    MRXKazooServiceProvider provider("alice@example.test", "pw", "acme", "localhost", &delegate, wrapper);
    provider.start();
    ASSERT_TRUE(delegate.waitFor("didReceiveSIPCredentials"));
    ASSERT_TRUE(delegate.waitFor("didFetchPredefinedFavorites"));
    EXPECT_EQ(delegate.sipUser->realm, "127.0.0.1");
    EXPECT_EQ(delegate.sipUser->sipProxy, "localhost");
    EXPECT_EQ(delegate.favorites.size(), 1);
    EXPECT_EQ(server.requests().constFirst().header("Host"), "localhost");
}

TEST(DefaultPort, UnknownHostIsCannotFindHost)
{
    TempDataFolder data;
    FakeNetwork network;
    MRXNetworkGlobalConstants::baseURL("no-such-host.invalid");
    std::optional<Error> error;
    MRXNetworkWrapper wrapper(network.monitor());
    wrapper.getDomainInfo(
        "acc1", "kzt-auth-token-5d1e", nullptr, [](auto &) {}, [&](const Error &e) { error = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 10000));
    EXPECT_EQ(error->domain, "com.alamofire.error");
    EXPECT_EQ(error->code, RestError::kCannotFindHost);
}

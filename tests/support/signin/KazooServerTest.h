#pragma once

#include "support/signin/FakeNetwork.h"

#include "base/UserDefaults.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/NetworkGlobalVariables.h"
#include "support/FakeKazooServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

// A fake Kazoo server on a free port, the office host and accounts service pointing at it, a
// network state the test sets, and a network wrapper that trusts its test CA.
class KazooServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start(serverPort()));
        NetworkGlobalVariables::resetCaches();
        MRXNetworkGlobalConstants::baseURL(server_.officeHost());
        UserDefaults::setValue(AccountsServiceSettings::baseURLKey(), server_.accountsBaseURL());
        wrapper_.restClient().addCaCertificates(server_.caCertificates());
    }

    void TearDown() override { NetworkGlobalVariables::resetCaches(); }

    // A free port unless a fixture needs the default one (its test runs in a network namespace).
    virtual quint16 serverPort() const { return 0; }

    QString url(const QString &path) const { return server_.accountsBaseURL() + path; }

    TempDataFolder data_;
    FakeNetwork network_;
    FakeKazooServer server_;
    MRXNetworkWrapper wrapper_{network_.monitor()};
};

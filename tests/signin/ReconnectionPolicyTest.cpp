#include "signin/ReconnectionPolicy.h"

#include <gtest/gtest.h>

using namespace ReconnectionPolicy;

TEST(ReconnectionPolicy, FailureTextsByCode)
{
    struct Case {
        qint64 code;
        unsigned mode;
        QString key;
        bool forgetUser;
        bool forgetSingleSignOn;
    };
    const Case cases[] = {
        {401, SignInModeEmail, "invalid_username_or_password", true, true},
        {403, SignInModeEmail, "login_failed", true, true},
        {402, SignInModeEmail, "login_failed", false, false},
        {405, SignInModeEmail, "login_failed", false, false},
        {407, SignInModeEmail, "login_failed", false, false},
        {404, SignInModeEmail, "server_not_reachable", false, false},
        {408, SignInModeEmail, "error_408", false, false},
        {-1001, SignInModeEmail, "error_408", false, false},
        {100, SignInModeEmail, "no_network", false, false},
        {500, SignInModeEmail, "login_failed", false, false},
        {500, SignInModeToken, "no_account", false, false},
        {503, SignInModeEmail, "sip_error_503", false, false},
        {5001, SignInModeEmail, "no_account", true, false},
        {5002, SignInModeToken, "no_softphone_configuration_found", true, false},
        {0, SignInModeEmail, "login_failed", false, false},
        {-1004, SignInModeEmail, "login_failed", false, false},
    };
    for (const auto &c : cases) {
        const FailureText text = failureTextForCode(c.code, c.mode);
        EXPECT_EQ(text.key, c.key) << c.code;
        EXPECT_EQ(text.forgetSignedInUser, c.forgetUser) << c.code;
        EXPECT_EQ(text.forgetSingleSignOn, c.forgetSingleSignOn) << c.code;
    }
}

TEST(ReconnectionPolicy, RetryGate)
{
    struct Case {
        bool hasError;
        qint64 code;
        bool reachable;
        unsigned mode;
        bool retry;
    };
    const Case cases[] = {
        {false, 0, true, SignInModeEmail, false},   {true, 503, false, SignInModeEmail, false},
        {true, 100, true, SignInModeEmail, false},  {true, 401, true, SignInModeEmail, false},
        {true, 403, true, SignInModeEmail, false},  {true, 499, true, SignInModeEmail, false},
        {true, 408, true, SignInModeEmail, true},   {true, 500, true, SignInModeEmail, true},
        {true, 500, true, SignInModeToken, false},  {true, 503, true, SignInModeToken, true},
        {true, 5001, true, SignInModeEmail, false}, {true, 5002, true, SignInModeEmail, false},
        {true, 0, true, SignInModeEmail, true},     {true, -1001, true, SignInModeEmail, true},
        {true, -1003, true, SignInModeEmail, true}, {true, -1009, true, SignInModeEmail, true},
        {true, 200, true, SignInModeEmail, true},   {true, 204, true, SignInModeToken, true},
        {true, 301, true, SignInModeEmail, true},   {true, 302, true, SignInModeToken, true},
        {true, 399, true, SignInModeEmail, true},   {true, 302, false, SignInModeEmail, false},
        {true, 400, true, SignInModeEmail, false},  {true, 404, true, SignInModeEmail, false},
        {true, 199, true, SignInModeEmail, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shouldRetry(c.hasError, c.code, c.reachable, c.mode), c.retry)
            << c.code << " reachable " << c.reachable;
}

TEST(ReconnectionPolicy, WaitsGrowByTenUpToSixty)
{
    int wait = 0;
    QList<int> waits;
    for (int attempt = 0; attempt < 8; ++attempt)
        waits << (wait = nextReconnectDuration(wait));
    EXPECT_EQ(waits, QList<int>({10, 20, 30, 40, 50, 60, 60, 60}));
}

#include "signin/ReconnectionPolicy.h"

#include <gtest/gtest.h>

using namespace ReconnectionPolicy;

TEST(ReconnectionPolicy, FailureTextsByCode)
{
    struct Case {
        qint64 code;
        unsigned mode;
        bool envelope; // the back-end's own error envelope came with it
        QString key;
        bool forgetUser;
        bool forgetSingleSignOn;
    };
    const Case cases[] = {
        {401, SignInModeEmail, true, "invalid_username_or_password", true, true},
        {403, SignInModeEmail, true, "login_failed", true, true},
        {402, SignInModeEmail, true, "login_failed", false, false},
        {405, SignInModeEmail, true, "login_failed", false, false},
        {407, SignInModeEmail, true, "login_failed", false, false},
        {404, SignInModeEmail, true, "server_not_reachable", false, false},
        {408, SignInModeEmail, false, "error_408", false, false},
        {-1001, SignInModeEmail, false, "error_408", false, false},
        {100, SignInModeEmail, false, "no_network", false, false},
        {500, SignInModeEmail, false, "login_failed", false, false},
        {500, SignInModeToken, false, "no_account", false, false},
        {503, SignInModeEmail, false, "sip_error_503", false, false},
        {5001, SignInModeEmail, false, "no_account", true, false},
        {5002, SignInModeToken, false, "no_softphone_configuration_found", true, false},
        {0, SignInModeEmail, false, "login_failed", false, false},
        {-1004, SignInModeEmail, false, "login_failed", false, false},
        // Something in between answered, not the back-end: nothing is said of the credentials.
        {401, SignInModeEmail, false, "login_failed", false, false},
        {403, SignInModeToken, false, "login_failed", false, false},
        {404, SignInModeEmail, false, "server_not_reachable", false, false},
        {429, SignInModeEmail, false, "login_failed", false, false},
        {429, SignInModeEmail, true, "login_failed", false, false},
    };
    for (const auto &c : cases) {
        const FailureText text = failureTextForCode(c.code, c.mode, c.envelope);
        EXPECT_EQ(text.key, c.key) << c.code << " envelope " << c.envelope;
        EXPECT_EQ(text.forgetSignedInUser, c.forgetUser) << c.code << " envelope " << c.envelope;
        EXPECT_EQ(text.forgetSingleSignOn, c.forgetSingleSignOn) << c.code << " envelope " << c.envelope;
    }
}

TEST(ReconnectionPolicy, RetryGate)
{
    struct Case {
        bool hasError;
        qint64 code;
        FailureSource source;
        bool reachable;
        unsigned mode;
        bool retry;
    };
    constexpr auto Rest = FailureSource::Rest;
    constexpr auto Envelope = FailureSource::RestErrorEnvelope;
    constexpr auto Registrar = FailureSource::Registrar;
    const Case cases[] = {
        {false, 0, Rest, true, SignInModeEmail, false},
        {true, 503, Rest, false, SignInModeEmail, false},
        {true, 100, Rest, true, SignInModeEmail, false},
        {true, 401, Envelope, true, SignInModeEmail, false},
        {true, 403, Envelope, true, SignInModeEmail, false},
        {true, 408, Rest, true, SignInModeEmail, true},
        {true, 500, Rest, true, SignInModeEmail, true},
        {true, 500, Rest, true, SignInModeToken, false},
        {true, 503, Rest, true, SignInModeToken, true},
        {true, 5002, Rest, true, SignInModeEmail, false},
        {true, 0, Rest, true, SignInModeEmail, true},
        {true, -1001, Rest, true, SignInModeEmail, true},
        {true, -1003, Rest, true, SignInModeEmail, true},
        {true, -1009, Rest, true, SignInModeEmail, true},
        {true, 200, Rest, true, SignInModeEmail, true},
        {true, 204, Rest, true, SignInModeToken, true},
        {true, 301, Rest, true, SignInModeEmail, true},
        {true, 302, Rest, true, SignInModeToken, true},
        {true, 399, Rest, true, SignInModeEmail, true},
        {true, 302, Rest, false, SignInModeEmail, false},
        {true, 400, Envelope, true, SignInModeEmail, false},
        {true, 404, Envelope, true, SignInModeEmail, false},
        {true, 199, Rest, true, SignInModeEmail, false},
        // A 2xx answer that lacks what the step needs is no usable answer either.
        {true, 5001, Rest, true, SignInModeEmail, true},
        {true, 5001, Rest, true, SignInModeToken, true},
        // A gateway's 429, with or without the envelope, asks to come back later.
        {true, 429, Rest, true, SignInModeEmail, true},
        {true, 429, Envelope, true, SignInModeToken, true},
        {true, 429, Rest, false, SignInModeEmail, false},
        // A client error without the envelope came from something in between (a proxy's page).
        {true, 400, Rest, true, SignInModeEmail, true},
        {true, 401, Rest, true, SignInModeEmail, true},
        {true, 403, Rest, true, SignInModeToken, true},
        {true, 404, Rest, true, SignInModeEmail, true},
        {true, 499, Rest, true, SignInModeEmail, true},
        // Only the four refusals end an attempt, whatever else the back-end says.
        {true, 405, Envelope, true, SignInModeEmail, true},
        {true, 499, Envelope, true, SignInModeEmail, true},
        // A registrar's status is its own word: its client errors but 408 end the attempt.
        {true, 403, Registrar, true, SignInModeEmail, false},
        {true, 404, Registrar, true, SignInModeEmail, false},
        {true, 429, Registrar, true, SignInModeEmail, false},
        {true, 499, Registrar, true, SignInModeEmail, false},
        {true, 408, Registrar, true, SignInModeEmail, true},
        {true, 503, Registrar, true, SignInModeEmail, true},
        {true, 0, Registrar, true, SignInModeEmail, true},
        {true, 503, Registrar, false, SignInModeEmail, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shouldRetry(c.hasError, c.code, c.source, c.reachable, c.mode), c.retry)
            << c.code << " source " << int(c.source) << " reachable " << c.reachable;
}

TEST(ReconnectionPolicy, WaitsGrowByTenUpToSixty)
{
    int wait = 0;
    QList<int> waits;
    for (int attempt = 0; attempt < 8; ++attempt)
        waits << (wait = nextReconnectDuration(wait));
    EXPECT_EQ(waits, QList<int>({10, 20, 30, 40, 50, 60, 60, 60}));
}

TEST(ReconnectionPolicy, RetryAfterOfA429LengthensTheWaitUpToTheLongestStep)
{
    struct Case {
        const char *name;
        int current;
        qint64 code;
        std::optional<qint64> retryAfter;
        int wait;
    };
    const Case cases[] = {
        {"429 without Retry-After", 0, 429, std::nullopt, 10},
        {"429 asking for less than the step", 20, 429, 5, 30},
        {"429 asking for more", 0, 429, 45, 45},
        {"429 asking for more than the longest step", 10, 429, 3600, 60},
        {"429 asking for nothing", 0, 429, 0, 10},
        {"Retry-After on another status", 0, 503, 45, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextReconnectDuration(c.current, c.code, c.retryAfter), c.wait) << c.name;
}

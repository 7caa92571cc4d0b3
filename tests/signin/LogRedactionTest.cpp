#include "signin/kazoo/LogRedaction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(LogRedaction, TokenValuesInUrlsAreHidden)
{
    const QList<QPair<QString, QString>> cases = {
        {"https://h/v1/auth/tokeninfo?token=eyJ.abc.def", "https://h/v1/auth/tokeninfo?token=<redacted>"},
        {"https://h/x?a=1&token=T&b=2", "https://h/x?a=1&token=<redacted>&b=2"},
        {"https://h/x?access_token=T#frag", "https://h/x?access_token=<redacted>#frag"},
        {"https://h/v1/accounts/a1/devices?filter_owner_id=o1", "https://h/v1/accounts/a1/devices?filter_owner_id=o1"},
    };
    for (const auto &[url, logged] : cases)
        EXPECT_EQ(LogRedaction::url(url), logged);
}

TEST(LogRedaction, SecretMembersAreHiddenAtAnyDepth)
{
    const auto document = QJsonDocument::fromJson(R"({
        "id": "dev1",
        "sip": {"username": "alice_sip", "password": "s3cret"},
        "auth_token": "kzt-auth-token-5d1e", "refresh_token": "R1", "AccessToken": "A",
        "list": [{"password": "p2"}, 3],
        "credentials": "d5b7560f47836fde0c18dae06c9ff654"})");
    const QString logged = LogRedaction::json(document.object());
    for (const char *secret : {"s3cret", "kzt-auth-token-5d1e", "R1", "\"A\"", "p2", "d5b7560f"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(logged.contains("alice_sip"));
    EXPECT_TRUE(logged.contains("\"dev1\""));
    EXPECT_EQ(LogRedaction::json(QJsonValue("plain")), "plain");
}

#include "engine/registration/MRXSIPLoginCredentials.h"
#include "services/MRXLoginUser.h"
#include "signin/MRXSIPUser.h"

#include <gtest/gtest.h>

TEST(ProvisioningRecords, SipUserUpdateReplacesExactlyFiveFields)
{
    MRXSIPUser user;
    user.deviceId = "dev";
    user.deviceName = "Softphone";
    user.sipExtn = "201";
    user.updateUser("a@example.com", "user1", "old", "realm.example", "proxy.example");
    user.updateUser("b@example.com", "user2", "secret", "realm2.example", "proxy2.example");

    EXPECT_EQ(user.emailId, "b@example.com");
    EXPECT_EQ(user.sipUserName, "user2");
    EXPECT_EQ(user.sipPassword, "secret");
    EXPECT_EQ(user.realm, "realm2.example");
    EXPECT_EQ(user.sipProxy, "proxy2.example");
    EXPECT_EQ(user.deviceId, "dev");
    EXPECT_EQ(user.deviceName, "Softphone");
    EXPECT_EQ(user.sipExtn, "201");
    EXPECT_EQ(user.description(), "");
}

TEST(ProvisioningRecords, LoginUserUpdateKeepsTheVoicemailNumber)
{
    MRXLoginUser user;
    EXPECT_TRUE(user.firstName.isNull());
    user.voicemailNumber = "*97";
    user.updateLoginUser("Ada", "Lovelace", "201", "ada@example.com", "u1", "ada");
    EXPECT_EQ(user.voicemailNumber, "*97");
    EXPECT_EQ(user.firstName, "Ada");
    EXPECT_EQ(user.lastName, "Lovelace");
    EXPECT_EQ(user.phoneExtension, "201");
    EXPECT_EQ(user.emailId, "ada@example.com");
    EXPECT_EQ(user.userId, "u1");
    EXPECT_EQ(user.username, "ada");
}

TEST(ProvisioningRecords, CredentialsKeepTheirValuesButNeverShowThePassword)
{
    const MRXSIPLoginCredentials credentials("user1", "s3cr3t-pass", "realm.example", "proxy.example");
    EXPECT_EQ(credentials.username(), "user1");
    EXPECT_EQ(credentials.password(), "s3cr3t-pass");
    EXPECT_EQ(credentials.realm(), "realm.example");
    EXPECT_EQ(credentials.proxy(), "proxy.example");
    const QString line = credentials.description();
    EXPECT_EQ(line, "Username: user1 | Password: **** | Realm: realm.example | Proxy: proxy.example");
    EXPECT_FALSE(line.contains("s3cr3t"));
}

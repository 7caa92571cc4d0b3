#include "signin/kazoo/MRXAPIBuilder.h"
#include "signin/kazoo/MRXAccountInfoAPI.h"
#include "signin/kazoo/MRXDomainInfoAPI.h"
#include "signin/kazoo/MRXLoginUserInfoAPI.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/MRXRegisteredDevicesAPI.h"
#include "signin/kazoo/MRXRemoteContactAPI.h"
#include "signin/kazoo/MRXSIPCredentialsAPI.h"
#include "signin/kazoo/MRXVoicemailBoxInfoAPI.h"
#include "signin/kazoo/NetworkGlobalVariables.h"
#include "signin/kazoo/URLEnum.h"
#include "support/TempDataFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class OfficeHost : public ::testing::Test {
protected:
    void SetUp() override { NetworkGlobalVariables::resetCaches(); }
    void TearDown() override { NetworkGlobalVariables::resetCaches(); }

    QByteArray fileText(const QString &name) const
    {
        QFile file(data_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TempDataFolder data_;
};

} // namespace

TEST_F(OfficeHost, NoStoredHostGivesTheDefault)
{
    EXPECT_EQ(MRXNetworkGlobalConstants::getOfficeHost(), MRXNetworkGlobalConstants::getDefaultOfficeHost());
    EXPECT_EQ(MRXNetworkGlobalConstants::restBaseURL(),
              "https://" + MRXNetworkGlobalConstants::getDefaultOfficeHost() + "/v1");
}

TEST_F(OfficeHost, AUrlIsCachedAsItsHostAndStoredWholeThenReadBack)
{
    MRXNetworkGlobalConstants::baseURL("https://office2.example.test/some/path");
    EXPECT_EQ(MRXNetworkGlobalConstants::getOfficeHost(), "office2.example.test");
    EXPECT_EQ(fileText(".zone.telvooffice"), "https://office2.example.test/some/path");
    NetworkGlobalVariables::resetCaches();
    EXPECT_EQ(MRXNetworkGlobalConstants::getOfficeHost(), "office2.example.test");
}

TEST_F(OfficeHost, HostWithPortIsKeptWhole)
{
    MRXNetworkGlobalConstants::baseURL("localhost:8443");
    EXPECT_EQ(MRXNetworkGlobalConstants::restBaseURL(), "https://localhost:8443/v1");
}

TEST_F(OfficeHost, TheSameHostTwiceWritesOnce)
{
    MRXNetworkGlobalConstants::baseURL("office.example.test");
    QFile::remove(data_.filePath(".zone.telvooffice"));
    MRXNetworkGlobalConstants::baseURL("https://office.example.test/");
    EXPECT_FALSE(QFileInfo::exists(data_.filePath(".zone.telvooffice")));
}

TEST_F(OfficeHost, EmptyTextGivesTheDefaultAndIsStored)
{
    MRXNetworkGlobalConstants::baseURL("office.example.test");
    MRXNetworkGlobalConstants::baseURL(QString());
    EXPECT_EQ(MRXNetworkGlobalConstants::getOfficeHost(), MRXNetworkGlobalConstants::getDefaultOfficeHost());
    EXPECT_EQ(fileText(".zone.telvooffice"), "");
}

TEST_F(OfficeHost, DomainIsWrittenOnlyWhenItChanges)
{
    EXPECT_EQ(NetworkGlobalVariables::storedDomain(), "");
    NetworkGlobalVariables::updateDomain("sip.example.de");
    EXPECT_EQ(fileText("domain.telvooffice"), "sip.example.de");
    QFile::remove(data_.filePath("domain.telvooffice"));
    NetworkGlobalVariables::updateDomain("sip.example.de");
    EXPECT_FALSE(QFileInfo::exists(data_.filePath("domain.telvooffice")));
    NetworkGlobalVariables::resetCaches();
    NetworkGlobalVariables::updateDomain("sip.example.com");
    EXPECT_EQ(NetworkGlobalVariables::storedDomain(), "sip.example.com");
}

TEST_F(OfficeHost, SupportRegionByHostThenDomain)
{
    struct Case {
        QString host;
        QString domain;
        QString region;
    };
    const QList<Case> cases = {
        {"office2.example.test", "sip.example.com", "de"},
        {"office.example.test", "sip.example.de", ""},
        {"acme.example.test", "sip.example.de", "de"},
        {"acme.example.test", "sip.example.com", ""},
        {"", "sip.example.de", "de"},
    };
    for (const Case &c : cases) {
        NetworkGlobalVariables::resetCaches();
        MRXNetworkGlobalConstants::baseURL(c.host);
        NetworkGlobalVariables::updateDomain(c.domain);
        EXPECT_EQ(NetworkGlobalVariables::supportRegion(), c.region) << c.host.toStdString();
        EXPECT_EQ(MRXNetworkGlobalConstants::getSupportEmailAddress().contains("-de@"), c.region == "de");
    }
}

TEST_F(OfficeHost, RequestUrlsOnTheCurrentHost)
{
    MRXNetworkGlobalConstants::baseURL("h.example.test");
    const QString base = "https://h.example.test/v1";
    const MRXDomainInfoAPI before("a1", "T");
    MRXNetworkGlobalConstants::baseURL("other.example.test");
    EXPECT_EQ(before.requestURL(), base + "/accounts/a1");
    MRXNetworkGlobalConstants::baseURL("h.example.test");

    const QList<QPair<QString, QString>> cases = {
        {MRXAuthAPI("u", "p", "a").requestURL(), base + "/user_auth"},
        {MRXAccountInfoAPI("T.k-_").requestURL(), base + "/auth/tokeninfo?token=T.k-_"},
        {MRXLoginUserInfoAPI("a1", "u1", "T").requestURL(), base + "/accounts/a1/users/u1"},
        {MRXDomainInfoAPI("a1", "T").requestURL(), base + "/accounts/a1"},
        {MRXRegisteredDevicesAPI("a1", "o1", "T").requestURL(),
         base
             + "/accounts/a1/devices?filter_owner_id=o1&filter_not_media.webrtc=true"
               "&filter_device_type=softphone&filter_enabled=true"},
        {MRXSIPCredentialsAPI("a1", "T", "d1").requestURL(), base + "/accounts/a1/devices/d1"},
        {MRXRemoteContactAPI("a1", "T").requestURL(), base + "/accounts/a1/users"},
        {MRXVoicemailBoxInfoAPI("a1", "T").requestURL(), base + "/accounts/a1/vmboxes"},
        // Ids from answers can never add a path step or a query parameter.
        {MRXSIPCredentialsAPI("a1", "T", "../x?y=1#z").requestURL(), base + "/accounts/a1/devices/..%2Fx%3Fy%3D1%23z"},
        {MRXRegisteredDevicesAPI("a1", "o1&filter_enabled=false", "T").requestURL(),
         base
             + "/accounts/a1/devices?filter_owner_id=o1%26filter_enabled%3Dfalse&filter_not_media.webrtc=true"
               "&filter_device_type=softphone&filter_enabled=true"},
    };
    for (const auto &[built, expected] : cases)
        EXPECT_EQ(built, expected);
}

TEST(URLEnum, ParsesExactNamesOnly)
{
    EXPECT_EQ(URLEnumText::fromRawValue("DOMAIN_INFO_URL"), URLEnum::DOMAIN_INFO_URL);
    EXPECT_EQ(URLEnumText::fromRawValue("domain_info_url"), std::nullopt);
    EXPECT_EQ(URLEnumText::rawValue(URLEnum::USER_AUTH_URL), "USER_AUTH_URL");
}

TEST(AuthRequest, BodyCarriesTheDigestAndTheAccount)
{
    struct Case {
        QString user;
        QString password;
        QString account;
        bool hasBody;
    };
    const QList<Case> cases = {
        {"alice@example.test", "pw", "acme", true},
        {"alice@example.test", "pw", "", true},
        {"a:b", "pw", "x", true}, // the colon in the user name is digested unaltered
        {"Alice@Example.test ", "pw", "x", true},
        {"alice@example.test", "", "acme", false},
        {"", "pw", "acme", false},
    };
    for (const Case &c : cases) {
        const auto parameters = MRXAuthAPI(c.user, c.password, c.account).parameters();
        ASSERT_EQ(parameters.has_value(), c.hasBody) << c.user.toStdString();
        if (!parameters)
            continue;
        const QByteArray digest
            = QCryptographicHash::hash((c.user + ":" + c.password).toUtf8(), QCryptographicHash::Md5).toHex();
        const QJsonObject expected{
            {"data", QJsonObject{{"credentials", QString::fromLatin1(digest)}, {"account_name", c.account}}}};
        EXPECT_EQ(*parameters, expected) << c.user.toStdString();
    }
    EXPECT_EQ(MRXAuthAPI("alice@example.test", "pw", "acme").parameters()->value("data")["credentials"],
              "d5b7560f47836fde0c18dae06c9ff654");
}

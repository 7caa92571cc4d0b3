#include "engine/registration/MRXMWIAuthObject.h"
#include "signin/kazoo/MRXNetworkWrapper.h"
#include "signin/kazoo/model/MRXAccountInfoObject.h"
#include "signin/kazoo/model/MRXDomainInfoObject.h"
#include "signin/kazoo/model/MRXRegisteredDeviceObject.h"
#include "signin/kazoo/model/MRXSIPCredentialObject.h"
#include "signin/kazoo/model/MRXUserAuthObject.h"
#include "signin/kazoo/model/MRXUserInfoObject.h"
#include "signin/kazoo/model/MRXUserObject.h"
#include "signin/kazoo/model/MRXVoicemailBoxData.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixture file of the fake server by name, or inline JSON text.
QJsonObject answer(const QString &source)
{
    QByteArray text = source.toUtf8();
    if (source.endsWith(".json")) {
        QFile file(QStringLiteral(TEST_FIXTURES_DIR "/kazoo/answers/") + source);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        text = file.readAll();
    }
    return QJsonDocument::fromJson(text).object();
}

QJsonObject firstData(const QJsonObject &json)
{
    return json.value("data").toArray().first().toObject();
}

struct Case {
    QString source;
    QString field;
    std::function<std::optional<QString>(const QJsonObject &)> read;
    std::optional<QString> expected;
};

} // namespace

TEST(ResponseModels, MappingRulesOverTheServerAnswers)
{
    const QList<Case> cases = {
        {"user_auth.json", "auth token", [](auto &j) { return MRXUserAuthObject::from(j).auth_token; },
         "kzt-auth-token-5d1e"},
        {"user_auth.json", "owner", [](auto &j) { return MRXUserAuthObject::from(j).data->owner_id; }, "usr1"},
        {"user_auth.json", "account", [](auto &j) { return MRXUserAuthObject::from(j).data->account_id; }, "acc1"},
        {"wrong_types.json", "number as string", [](auto &j) { return MRXUserAuthObject::from(j).auth_token; }, {}},
        {"wrong_types.json", "null status", [](auto &j) { return MRXUserAuthObject::from(j).status; }, {}},
        {"wrong_types.json", "array as string", [](auto &j) { return MRXUserAuthObject::from(j).request_id; }, {}},
        {"wrong_types.json",
         "array as object",
         [](auto &j) { return MRXUserAuthObject::from(j).data ? std::optional<QString>("set") : std::nullopt; },
         {}},
        {"tokeninfo.json", "nested account", [](auto &j) { return MRXAccountInfoObject::from(j).data->account_id; },
         "acc1"},
        {"tokeninfo.json", "top-level account", [](auto &j) { return MRXAccountInfoObject::from(j).account_id; },
         "top-level-acc"},
        {"user.json", "e-mail", [](auto &j) { return MRXUserInfoObject::from(j).emailId; }, "alice@example.test"},
        {"user.json", "extension", [](auto &j) { return MRXUserInfoObject::from(j).phoneExtension; }, "1001"},
        {"user.json", "display name", [](auto &j) { return MRXUserInfoObject::from(j).displayName; }, {}},
        {"user_no_first_name.json", "first name", [](auto &j) { return MRXUserInfoObject::from(j).firstName; }, {}},
        {R"({"status":"success"})", "no data: user id", [](auto &j) { return MRXUserInfoObject::from(j).userId; }, {}},
        {R"({"status":"success"})", "no data: e-mail", [](auto &j) { return MRXUserInfoObject::from(j).emailId; }, {}},
        {"account.json", "realm", [](auto &j) { return MRXDomainInfoObject::from(j).data->realm; }, "127.0.0.1"},
        {"account_no_realm.json", "no realm", [](auto &j) { return MRXDomainInfoObject::from(j).data->realm; }, {}},
        {"account.json", "status", [](auto &j) { return MRXDomainInfoObject::from(j).status; }, "success"},
        {R"({"data":{}})", "missing status", [](auto &j) { return MRXDomainInfoObject::from(j).status; }, {}},
        {"devices.json",
         "device list as object",
         [](auto &j) { return MRXRegisteredDeviceObject::from(j).data ? std::optional<QString>("set") : std::nullopt; },
         {}},
        {"devices.json", "device id", [](auto &j) { return MRXRegisteredDeviceData::from(firstData(j)).deviceId; },
         "dev1"},
        {"device_dev1.json", "sip user",
         [](auto &j) { return MRXSIPCredentialObject::from(j.value("data").toObject()).sipUser->username; },
         "alice_sip"},
        {"device_without_password.json",
         "no sip password",
         [](auto &j) { return MRXSIPCredentialObject::from(j.value("data").toObject()).sipUser->password; },
         {}},
        {"vmboxes.json", "mailbox", [](auto &j) { return MRXVoicemailBoxData::from(firstData(j)).mailboxNumber; },
         "1002"},
        {"vmboxes_numeric_mailbox.json",
         "numeric mailbox",
         [](auto &j) { return MRXVoicemailBoxData::from(firstData(j)).mailboxNumber; },
         {}},
        {"vmboxes_numeric_mailbox.json", "owner",
         [](auto &j) { return MRXVoicemailBoxData::from(firstData(j)).ownerID; }, "usr1"},
        {R"j({"Messages-Waiting":"yes","Voice-Message":"2/8 (0/0)"})j", "message waiting",
         [](auto &j) { return MRXMWIAuthObject::from(j).messageWaiting; }, "yes"},
        {R"j({"Messages-Waiting":"yes","Voice-Message":"2/8 (0/0)"})j", "voice message",
         [](auto &j) { return MRXMWIAuthObject::from(j).message; }, "2/8 (0/0)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(answer(c.source)), c.expected) << c.source.toStdString() << ": " << c.field.toStdString();
}

TEST(ResponseModels, AbsentKeysKeepTheirFieldsAndNullEmptiesThem)
{
    MRXDomainInfoData data;
    data.mapping(answer(R"({"name":"Acme","realm":"r1"})"));
    data.mapping(answer(R"({"name":null})"));
    EXPECT_EQ(data.realm, "r1");
    EXPECT_EQ(data.name, std::nullopt);
}

TEST(ResponseModels, UsersListKeepsAnArrayOnly)
{
    EXPECT_EQ(MRXUserObject::from(answer("users.json")).data.size(), 3);
    EXPECT_TRUE(MRXUserObject::from(answer(R"({"status":"success"})")).data.isEmpty());
    EXPECT_TRUE(MRXUserObject::from(answer(R"({"data":{"id":"x"}})")).data.isEmpty());
    MRXUserObject kept = MRXUserObject::from(answer("users.json"));
    kept.mapping(answer(R"({"data":"text"})"));
    EXPECT_EQ(kept.data.size(), 3);
}

TEST(AppProfile, SpeedDialsParse)
{
    const QList<QPair<QString, QList<MRXPredefinedFavorite>>> cases = {
        {"app_profile.json", {{"Reception", "100"}}},
        {"app_profile_partial.json", {{"Sales", "200"}, {"Sales", "200"}}},
        {"app_profile_empty.json", {}},
        {"app_profile_bad_json.json", {}},
        {R"({"company_settings":[{"profile_setting":{"speedDials":[]}}]})", {}},
        {R"({"company_settings":["text"]})", {}},
        {R"({"company_settings":[{"profile_setting":"{\"speedDials\":{\"label\":\"x\"}}"}]})", {}},
        {R"({"company_settings":[{"profile_setting":"{\"speedDials\":[{\"label\":\"A\",\"number\":5}]}"}]})", {}},
    };
    for (const auto &[source, expected] : cases)
        EXPECT_EQ(MRXNetworkWrapper::parseAppProfileSpeedDials(answer(source)), expected) << source.toStdString();
}

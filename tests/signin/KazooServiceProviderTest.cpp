#include "RecordingDelegate.h"
#include "support/LogCapture.h"
#include "support/signin/KazooServerTest.h"

#include "signin/kazoo/MRXKazooServiceProvider.h"
#include "signin/kazoo/RestError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QTest>

#include <algorithm>

namespace {

enum class Mode { email, token };

const QString kCredentials = QStringLiteral("didReceiveSIPCredentials");
const QString kCredentialsFailed = QStringLiteral("didFailToReceiveSIPCredentials");
const QString kContacts = QStringLiteral("didReceiveRemoteContacts");
const QString kContactsFailed = QStringLiteral("didFailToReceiveRemoteContacts");
const QString kVoicemail = QStringLiteral("didFetchVoicemailNumberForUser");
const QString kVoicemailFailed = QStringLiteral("didFailToReceiveVoicemailBox");
const QString kFavorites = QStringLiteral("didFetchPredefinedFavorites");
const QString kAppProfile = QStringLiteral("/api/1.0/users/self/products/telvooffice/app_profile_setting/");
const QString kDevicesQuery = QStringLiteral(
    "filter_owner_id=usr1&filter_not_media.webrtc=true&filter_device_type=softphone&filter_enabled=true");

class ProvisioningChain : public KazooServerTest {
protected:
    void start(Mode mode)
    {
        if (mode == Mode::email)
            provider_ = std::make_unique<MRXKazooServiceProvider>("alice@example.test", "pw", "acme",
                                                                  server_.officeHost(), &delegate_, wrapper_);
        else
            provider_ = std::make_unique<MRXKazooServiceProvider>("SSOJWT", server_.officeHost(), &delegate_, wrapper_);
        provider_->start();
    }

    // Waits until the delegate has had this many calls.
    bool waitForCalls(qsizetype count)
    {
        return QTest::qWaitFor([&] { return delegate_.calls.size() >= count; }, 10000);
    }

    QStringList sortedCalls() const
    {
        QStringList calls = delegate_.calls;
        calls.sort();
        return calls;
    }

    // Paths (and queries) in the order the client issued them, from its "URL : " lines.
    QStringList issued() const
    {
        QStringList paths;
        for (const QString &line : log_.lines())
            if (line.startsWith("URL : "))
                paths << line.mid(6 + server_.accountsBaseURL().size());
        return paths;
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto &request : server_.requests())
            paths << request.path;
        paths.sort();
        return paths;
    }

    LogCapture log_;
    RecordingDelegate delegate_;
    std::unique_ptr<MRXKazooServiceProvider> provider_;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

const QStringList kChainPaths = {"/v1/accounts/acc1/users/usr1",
                                 "/v1/accounts/acc1",
                                 "/v1/accounts/acc1/users",
                                 "/v1/accounts/acc1/devices",
                                 "/v1/accounts/acc1/devices/dev1",
                                 "/v1/accounts/acc1/vmboxes",
                                 kAppProfile};

} // namespace

TEST_F(ProvisioningChain, BothSignInModesRunTheWholeChain)
{
    struct Case {
        Mode mode;
        QString firstPath;
        QString token;
    };
    for (const Case &c : {Case{Mode::email, "/v1/user_auth", "kzt-auth-token-5d1e"},
                          Case{Mode::token, "/v1/auth/tokeninfo", "SSOJWT"}}) {
        SCOPED_TRACE(c.token.toStdString());
        delegate_ = RecordingDelegate();
        const qsizetype before = server_.requests().size();
        delegate_.afterCall = [&](const QString &call) {
            // The speed-dial and voicemail requests go out before the credentials are reported.
            if (call == kCredentials) {
                EXPECT_TRUE(issued().contains(kAppProfile));
                EXPECT_TRUE(issued().contains("/v1/accounts/acc1/vmboxes"));
            }
        };
        start(c.mode);
        ASSERT_TRUE(waitForCalls(4));
        EXPECT_EQ(sortedCalls(), sorted({kCredentials, kContacts, kVoicemail, kFavorites}));

        const auto requests = server_.requests().mid(before);
        ASSERT_EQ(requests.size(), 8);
        QStringList paths;
        for (const auto &request : requests) {
            paths << request.path;
            const bool isFirst = request.path == c.firstPath;
            const bool isAccounts = request.path == kAppProfile;
            EXPECT_EQ(request.method, c.mode == Mode::email && isFirst ? "PUT" : "GET") << request.path.toStdString();
            EXPECT_EQ(request.header("X-Auth-Token"), isFirst || isAccounts ? "" : c.token)
                << request.path.toStdString();
            EXPECT_EQ(request.header("Authorization"), isAccounts ? "jwt " + c.token : "")
                << request.path.toStdString();
            if (request.path == "/v1/accounts/acc1/devices") {
                EXPECT_EQ(request.query, kDevicesQuery);
            }
            if (request.path == "/v1/auth/tokeninfo") {
                EXPECT_EQ(request.query, "token=SSOJWT");
            }
            if (request.path == "/v1/user_auth") {
                EXPECT_EQ(QJsonDocument::fromJson(request.body.toUtf8())
                              .object()["data"]
                              .toObject()["credentials"]
                              .toString(),
                          "d5b7560f47836fde0c18dae06c9ff654");
            }
        }
        EXPECT_EQ(sorted(paths), sorted(QStringList{c.firstPath} + kChainPaths));
        // After the user record: realm, directory, devices, in that order.
        const QStringList order = issued().mid(issued().indexOf("/v1/accounts/acc1/users/usr1"), 4);
        EXPECT_EQ(order,
                  QStringList({"/v1/accounts/acc1/users/usr1", "/v1/accounts/acc1", "/v1/accounts/acc1/users",
                               "/v1/accounts/acc1/devices?" + kDevicesQuery}));

        ASSERT_TRUE(delegate_.sipUser);
        EXPECT_EQ(delegate_.sipUser->emailId, "alice@example.test");
        EXPECT_EQ(delegate_.sipUser->sipUserName, "alice_sip");
        EXPECT_EQ(delegate_.sipUser->sipPassword, "s3cret");
        EXPECT_EQ(delegate_.sipUser->realm, "127.0.0.1");
        EXPECT_EQ(delegate_.sipUser->sipProxy, server_.officeHost());
        const MRXLoginUser &user = *delegate_.credentialsLoginUser;
        EXPECT_EQ(
            QStringList({user.firstName, user.lastName, user.phoneExtension, user.emailId, user.userId, user.username}),
            QStringList({"Alice", "Doe", "1001", "alice@example.test", "usr1", "alice"}));
        EXPECT_EQ(delegate_.voicemailLoginUser->voicemailNumber, "1001");
        ASSERT_EQ(delegate_.contacts.size(), 3);
        EXPECT_EQ(delegate_.contacts[2],
                  QJsonObject({{"id", "usr3"},
                               {"email", "carol@example.test"},
                               {"first_name", "Carol"},
                               {"last_name", "Poe"},
                               {"username", "carol"}}));
        EXPECT_EQ(delegate_.contactsEmail, "alice@example.test");
        EXPECT_EQ(delegate_.favorites, QList<MRXPredefinedFavorite>({{"Reception", "100"}}));
        EXPECT_EQ(NetworkGlobalVariables::storedDomain(), "127.0.0.1");
    }
    for (const QString &line : log_.lines())
        for (const char *secret :
             {"s3cret", "SSOJWT", "kzt-auth-token-5d1e", "d5b7560f47836fde0c18dae06c9ff654", "\"pw\""})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

namespace {

struct Variant {
    QString name;
    Mode mode;
    QMap<QString, QJsonObject> switches;
    QStringList calls; // every delegate call the run makes
    QStringList notRequested; // paths the run must never ask for
    std::function<void(const RecordingDelegate &)> check;
};

Error restError(qint64 code, const QVariantMap &userInfo = {})
{
    return RestError::make("com.telvooffice.rest", code, userInfo);
}

} // namespace

TEST_F(ProvisioningChain, EveryFailureReportsItsStepAndEndsOnlyItsBranch)
{
    const QString noSoftphone = "No softphone configuration found. Please contact administrator.";
    const QString credentialsFailure = "Error while fetching SIP login credentials. Please contact administrator.";
    const QString defaultMessage = "Something went wrong, please try again in sometime";
    const QStringList afterAuth = kChainPaths;
    const QStringList afterDevices = {"/v1/accounts/acc1/devices/dev1", "/v1/accounts/acc1/vmboxes", kAppProfile};
    const QStringList afterCredentials = {"/v1/accounts/acc1/vmboxes", kAppProfile};
    const QStringList allResults = {kCredentials, kContacts, kVoicemail, kFavorites};
    const auto failure = [](const QList<RecordingDelegate::Failure> &list) { return list.value(0); };

    const QList<Variant> variants = {
        {"http 401 on user_auth",
         Mode::email,
         {{"PUT /v1/user_auth", {{"status", 401}, {"answer", "error_text_message.json"}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error,
                       RestError::make("com.alamofire.error", 401, {{RestError::kErrorEnvelopeKey, true}}));
             EXPECT_EQ(failure(d.credentialFailures).title, "Error");
             EXPECT_EQ(failure(d.credentialFailures).description, "Invalid username or password");
         }},
        {"error status with object message",
         Mode::email,
         {{"PUT /v1/user_auth", {{"answer", "error_object_message.json"}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(401, {{"x", "y"}}));
             EXPECT_EQ(failure(d.credentialFailures).description, "Invalid username or password");
         }},
        {"error status with text message",
         Mode::email,
         {{"PUT /v1/user_auth", {{"answer", "error_text_message.json"}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error, restError(401)); }},
        {"error status with a non-numeric code",
         Mode::email,
         {{"PUT /v1/user_auth", {{"answer", "error_non_numeric.json"}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(0, {{"reason", "who knows"}}));
         }},
        {"error status with a code beyond 64 bits",
         Mode::email,
         {{"PUT /v1/user_auth", {{"body", QJsonObject{{"status", "error"}, {"error", 1e19}}}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 0); }},
        {"error status with a huge negative code",
         Mode::email,
         {{"PUT /v1/user_auth", {{"body", QJsonObject{{"status", "error"}, {"error", -1e300}}}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 0); }},
        {"error status with a fractional code",
         Mode::email,
         {{"PUT /v1/user_auth", {{"body", QJsonObject{{"status", "error"}, {"error", 401.5}}}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 0); }},
        {"user_auth answer without a token",
         Mode::email,
         {{"PUT /v1/user_auth",
           {{"body", QJsonObject{{"status", "success"}, {"data", QJsonObject{{"account_id", "acc1"}}}}}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 5001); }},
        {"token information refused",
         Mode::token,
         {{"GET /v1/auth/tokeninfo", {{"status", 401}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error,
                       RestError::make("com.alamofire.error", 401, {{RestError::kErrorEnvelopeKey, true}}));
             EXPECT_EQ(failure(d.credentialFailures).description, defaultMessage);
         }},
        {"token information without owner",
         Mode::token,
         {{"GET /v1/auth/tokeninfo", {{"body", QJsonObject{{"data", QJsonObject{{"account_id", "acc1"}}}}}}}},
         {kCredentialsFailed},
         afterAuth,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error, restError(5001)); }},
        {"user record failing",
         Mode::email,
         {{"GET /v1/accounts/acc1/users/usr1", {{"status", 404}}}},
         {kCredentialsFailed},
         afterAuth.mid(1),
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error.code, 404);
             EXPECT_EQ(failure(d.credentialFailures).description, defaultMessage);
         }},
        {"user record lacking a first name",
         Mode::email,
         {{"GET /v1/accounts/acc1/users/usr1", {{"answer", "user_no_first_name.json"}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(d.credentialsLoginUser->userId, "");
             EXPECT_EQ(d.sipUser->emailId, "alice@example.test");
         }},
        {"user record whose data is a list",
         Mode::email,
         {{"GET /v1/accounts/acc1/users/usr1",
           {{"body", QJsonObject{{"status", "success"}, {"data", QJsonArray{1}}}}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(d.credentialsLoginUser->userId, "");
             EXPECT_EQ(d.contactsEmail, "");
         }},
        {"user record that is not JSON",
         Mode::email,
         {{"GET /v1/accounts/acc1/users/usr1", {{"raw", "<html>"}}}},
         {kCredentialsFailed},
         afterAuth.mid(1),
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 200); }},
        {"device list that is no list",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices",
           {{"body", QJsonObject{{"status", "success"}, {"data", QJsonObject{{"id", "dev1"}}}}}}}},
         {kCredentialsFailed, kContacts},
         afterDevices,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 5002); }},
        {"no softphone",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "devices_empty.json"}}}},
         {kCredentialsFailed, kContacts},
         afterDevices,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(5002));
             EXPECT_EQ(failure(d.credentialFailures).description, noSoftphone);
         }},
        {"softphone type in another case",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "devices_case_mismatch.json"}}}},
         {kCredentialsFailed, kContacts},
         afterDevices,
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 5002); }},
        {"another owner's softphone first",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "devices_other_owner_first.json"}}}},
         allResults,
         {"/v1/accounts/acc1/devices/devX"},
         [&](const RecordingDelegate &d) { EXPECT_EQ(d.sipUser->sipUserName, "alice_sip"); }},
        {"softphone without id",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "devices_without_id.json"}}}},
         {kCredentialsFailed, kContacts},
         afterDevices,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(5001));
             EXPECT_EQ(failure(d.credentialFailures).description,
                       "No device details found. Please contact administrator.");
         }},
        {"device id that would change the URL",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "devices_unsafe_id.json"}}}},
         {kCredentialsFailed, kContacts},
         afterCredentials + QStringList{"/v1/accounts/acc1/devices/dev1", "/v1/accounts/acc1/devices/../dev1"},
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error.code, 404); }},
        {"device error status",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices", {{"answer", "error_object_message.json"}}}},
         {kCredentialsFailed, kContacts},
         afterDevices,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(401, {{"x", "y"}}));
         }},
        {"credentials error status",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices/dev1", {{"answer", "error_object_message.json"}}}},
         {kCredentialsFailed, kContacts},
         afterCredentials,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(401, {{"message", QVariantMap{{"x", "y"}}}}));
         }},
        {"credentials without password",
         Mode::email,
         {{"GET /v1/accounts/acc1/devices/dev1", {{"answer", "device_without_password.json"}}}},
         {kCredentialsFailed, kContacts},
         afterCredentials,
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.credentialFailures).error, restError(5001));
             EXPECT_EQ(failure(d.credentialFailures).description, credentialsFailure);
         }},
        {"realm error status drops the credentials",
         Mode::email,
         {{"GET /v1/accounts/acc1", {{"answer", "error_text_message.json"}}}},
         {kCredentialsFailed, kContacts, kVoicemail, kFavorites},
         {},
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.credentialFailures).error, restError(401)); }},
        {"realm without a realm",
         Mode::email,
         {{"GET /v1/accounts/acc1", {{"answer", "account_no_realm.json"}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) { EXPECT_EQ(d.sipUser->realm, ""); }},
        {"directory failing",
         Mode::email,
         {{"GET /v1/accounts/acc1/users", {{"status", 500}}}},
         {kCredentials, kContactsFailed, kVoicemail, kFavorites},
         {},
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.contactFailures).error, RestError::make("com.alamofire.error", 500));
             EXPECT_EQ(d.sipUser->sipPassword, "s3cret");
         }},
        {"directory error status",
         Mode::email,
         {{"GET /v1/accounts/acc1/users", {{"answer", "error_object_message.json"}}}},
         {kCredentials, kContactsFailed, kVoicemail, kFavorites},
         {},
         [&](const RecordingDelegate &d) {
             EXPECT_EQ(failure(d.contactFailures).error, restError(401, {{"message", QVariantMap{{"x", "y"}}}}));
         }},
        {"two voicemail boxes",
         Mode::email,
         {{"GET /v1/accounts/acc1/vmboxes", {{"answer", "vmboxes_two.json"}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) { EXPECT_EQ(d.voicemailLoginUser->voicemailNumber, "1003"); }},
        {"no voicemail box of the user",
         Mode::email,
         {{"GET /v1/accounts/acc1/vmboxes", {{"answer", "vmboxes_none_of_user.json"}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) { EXPECT_TRUE(d.voicemailLoginUser->voicemailNumber.isNull()); }},
        {"numeric mailbox",
         Mode::email,
         {{"GET /v1/accounts/acc1/vmboxes", {{"answer", "vmboxes_numeric_mailbox.json"}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) { EXPECT_TRUE(d.voicemailLoginUser->voicemailNumber.isNull()); }},
        {"voicemail failing",
         Mode::email,
         {{"GET /v1/accounts/acc1/vmboxes", {{"status", 503}}}},
         {kCredentials, kContacts, kVoicemailFailed, kFavorites},
         {},
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.voicemailFailures).error.code, 503); }},
        {"voicemail error status",
         Mode::email,
         {{"GET /v1/accounts/acc1/vmboxes", {{"answer", "error_text_message.json"}}}},
         {kCredentials, kContacts, kVoicemailFailed, kFavorites},
         {},
         [&](const RecordingDelegate &d) { EXPECT_EQ(failure(d.voicemailFailures).error, restError(401)); }},
        {"speed dials failing",
         Mode::email,
         {{"GET " + kAppProfile, {{"status", 500}}}},
         allResults,
         {},
         [&](const RecordingDelegate &d) { EXPECT_TRUE(d.favorites.isEmpty()); }},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name.toStdString());
        server_.clearSwitches();
        for (auto it = v.switches.cbegin(); it != v.switches.cend(); ++it)
            server_.setSwitch(it.key(), it.value());
        delegate_ = RecordingDelegate();
        const qsizetype before = server_.requests().size();
        start(v.mode);
        ASSERT_TRUE(waitForCalls(v.calls.size()));
        EXPECT_EQ(sortedCalls(), sorted(v.calls));
        v.check(delegate_);
        for (const auto &request : server_.requests().mid(before))
            EXPECT_FALSE(v.notRequested.contains(request.path)) << request.path.toStdString();
    }
}

TEST_F(ProvisioningChain, CredentialsWaitForALateRealm)
{
    server_.setSwitch("GET /v1/accounts/acc1", {{"hold", "realm"}});
    start(Mode::email);
    ASSERT_TRUE(delegate_.waitFor(kVoicemail));
    ASSERT_TRUE(delegate_.waitFor(kContacts));
    EXPECT_FALSE(delegate_.calls.contains(kCredentials));
    server_.release("realm");
    ASSERT_TRUE(delegate_.waitFor(kCredentials));
    EXPECT_EQ(delegate_.sipUser->realm, "127.0.0.1");
    EXPECT_FALSE(log_.contains(" SIP Realm is null"));
}

TEST_F(ProvisioningChain, NoNetworkFailsBeforeStartReturns)
{
    ASSERT_TRUE(network_.setReachable(false));
    start(Mode::email);
    ASSERT_EQ(delegate_.calls, QStringList({kCredentialsFailed}));
    EXPECT_EQ(delegate_.credentialFailures[0].error, restError(100));
    EXPECT_EQ(delegate_.credentialFailures[0].title, "Network Error");
    EXPECT_EQ(delegate_.credentialFailures[0].description, "Unable to reach internet, please check your connectivity!");
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(ProvisioningChain, ADroppedProviderAbortsItsRequestsAndReportsNothing)
{
    server_.setSwitch("GET /v1/accounts/acc1/devices", {{"hold", "devices"}});
    // The receiver drops the provider from inside one of its own callbacks.
    delegate_.afterCall = [&](const QString &call) {
        if (call == kContacts)
            provider_.reset();
    };
    start(Mode::email);
    ASSERT_TRUE(delegate_.waitFor(kContacts));
    EXPECT_FALSE(provider_);
    server_.release("devices");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestsTo("/v1/accounts/acc1/devices").size() == 1; }, 10000));
    server_.clearSwitches();
    start(Mode::email);
    delegate_.afterCall = nullptr;
    ASSERT_TRUE(delegate_.waitFor(kCredentials));
    EXPECT_EQ(delegate_.count(kContacts), 2);
    EXPECT_EQ(server_.requestsTo("/v1/accounts/acc1/devices/dev1").size(), 1);
}

TEST_F(ProvisioningChain, WithoutADelegateTheChainRunsSilently)
{
    provider_ = std::make_unique<MRXKazooServiceProvider>("alice@example.test", "pw", "acme", server_.officeHost(),
                                                          nullptr, wrapper_);
    provider_->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log_.contains(" voicemail number:1001"); }, 10000));
    EXPECT_EQ(server_.requests().size(), 8);
}

TEST_F(ProvisioningChain, AnIdFromAnAnswerStaysOnePathSegment)
{
    server_.setSwitch("GET /v1/accounts/acc1/devices", {{"answer", "devices_unsafe_id.json"}});
    start(Mode::email);
    ASSERT_TRUE(delegate_.waitFor(kCredentialsFailed));
    const auto requests = server_.requests();
    const auto credentials = std::find_if(requests.begin(), requests.end(), [](const auto &r) {
        return r.path.startsWith("/v1/accounts/acc1/devices/");
    });
    ASSERT_NE(credentials, requests.end());
    EXPECT_EQ(credentials->path, "/v1/accounts/acc1/devices/..%2Fdev1%3Fx%3D1%26y%3D2%23z");
    EXPECT_EQ(credentials->query, "");
}

#include "support/LogCapture.h"
#include "support/signin/KazooServerTest.h"

#include "base/NotificationCenter.h"
#include "signin/kazoo/RestError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QTest>

namespace {

using Success = MRXNetworkWrapper::Success;
using Failure = MRXNetworkWrapper::Failure;
using Operation = std::function<void(MRXNetworkWrapper &, QObject *, Success, Failure)>;

struct Outcome {
    std::optional<QJsonObject> answer;
    std::optional<Error> error;
    bool done() const { return answer || error; }
};

class NetworkWrapper : public KazooServerTest {
protected:
    // Runs one operation to its completion.
    Outcome call(const Operation &operation, MRXNetworkWrapper *wrapper = nullptr)
    {
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        operation(
            wrapper ? *wrapper : wrapper_, &context, [outcome](const QJsonObject &a) { outcome->answer = a; },
            [outcome](const Error &e) { outcome->error = e; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->done(); }, 10000));
        return *outcome;
    }

    static Operation domainInfo()
    {
        return [](MRXNetworkWrapper &w, QObject *c, Success s, Failure f) {
            w.getDomainInfo("acc1", "kzt-auth-token-5d1e", c, s, f);
        };
    }
};

struct WireCase {
    QString name;
    Operation operation;
    QString method;
    QString path;
    QString query;
    QString xAuthToken;
};

} // namespace

TEST_F(NetworkWrapper, EveryOperationSendsItsRequestAndHandsBackTheAnswer)
{
    const QList<WireCase> cases = {
        {"user auth",
         [](auto &w, auto *c, auto s, auto f) { w.fetchUserAuthData("alice@example.test", "pw", "acme", c, s, f); },
         "PUT", "/v1/user_auth", "", ""},
        {"token info", [](auto &w, auto *c, auto s, auto f) { w.getAccountInfo("SSOJWT", c, s, f); }, "GET",
         "/v1/auth/tokeninfo", "token=SSOJWT", ""},
        {"user record",
         [](auto &w, auto *c, auto s, auto f) { w.getLoginUserInfo("acc1", "usr1", "kzt-auth-token-5d1e", c, s, f); },
         "GET", "/v1/accounts/acc1/users/usr1", "", "kzt-auth-token-5d1e"},
        {"realm", domainInfo(), "GET", "/v1/accounts/acc1", "", "kzt-auth-token-5d1e"},
        {"devices",
         [](auto &w, auto *c, auto s, auto f) {
             w.getRegisteredDeviceList("acc1", "usr1", "kzt-auth-token-5d1e", c, s, f);
         },
         "GET", "/v1/accounts/acc1/devices",
         "filter_owner_id=usr1&filter_not_media.webrtc=true&filter_device_type=softphone&filter_enabled=true",
         "kzt-auth-token-5d1e"},
        {"sip credentials",
         [](auto &w, auto *c, auto s, auto f) { w.getSIPCredentials("acc1", "kzt-auth-token-5d1e", "dev1", c, s, f); },
         "GET", "/v1/accounts/acc1/devices/dev1", "", "kzt-auth-token-5d1e"},
        {"directory", [](auto &w, auto *c, auto s, auto f) { w.getRemoteContacts("acc1", "SSOJWT", c, s, f); }, "GET",
         "/v1/accounts/acc1/users", "", "SSOJWT"},
        {"voicemail boxes",
         [](auto &w, auto *c, auto s, auto f) { w.getVoicemailBoxInfo("acc1", "kzt-auth-token-5d1e", c, s, f); }, "GET",
         "/v1/accounts/acc1/vmboxes", "", "kzt-auth-token-5d1e"},
    };
    for (const WireCase &c : cases) {
        const Outcome outcome = call(c.operation);
        ASSERT_TRUE(outcome.answer) << c.name.toStdString() << " " << outcome.error->code;
        EXPECT_EQ(outcome.answer->value("status"), "success") << c.name.toStdString();
        const auto request = server_.requests().last();
        EXPECT_EQ(request.method, c.method) << c.name.toStdString();
        EXPECT_EQ(request.path, c.path) << c.name.toStdString();
        EXPECT_EQ(request.query, c.query) << c.name.toStdString();
        EXPECT_EQ(request.header("X-Auth-Token"), c.xAuthToken) << c.name.toStdString();
        EXPECT_EQ(request.header("Authorization"), "") << c.name.toStdString();
    }
    const auto auth = server_.requestsTo("/v1/user_auth").constFirst();
    EXPECT_EQ(auth.header("Content-Type"), "application/json");
    EXPECT_EQ(
        QJsonDocument::fromJson(auth.body.toUtf8()).object(),
        QJsonObject(
            {{"data", QJsonObject{{"credentials", "d5b7560f47836fde0c18dae06c9ff654"}, {"account_name", "acme"}}}}));
}

TEST_F(NetworkWrapper, SpeedDialsComeFromTheAccountsServiceWithAJwtHeader)
{
    QList<MRXPredefinedFavorite> favorites{{"stale", "0"}};
    bool done = false;
    wrapper_.getAppProfileSpeedDials("kzt-auth-token-5d1e", nullptr, [&](const auto &list) {
        favorites = list;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(favorites, QList<MRXPredefinedFavorite>({{"Reception", "100"}}));
    const auto request = server_.requests().last();
    EXPECT_EQ(request.path, "/api/1.0/users/self/products/telvooffice/app_profile_setting/");
    EXPECT_EQ(request.header("Authorization"), "jwt kzt-auth-token-5d1e");
    EXPECT_EQ(request.header("X-Auth-Token"), "");

    for (const QJsonObject &behaviour :
         {QJsonObject{{"status", 500}}, QJsonObject{{"answer", "app_profile_partial.json"}}}) {
        server_.setSwitch("GET /api/1.0/users/self/products/telvooffice/app_profile_setting/", behaviour);
        done = false;
        wrapper_.getAppProfileSpeedDials("kzt-auth-token-5d1e", nullptr, [&](const auto &list) {
            favorites = list;
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(favorites.size(), behaviour.contains("status") ? 0 : 2);
    }
}

TEST_F(NetworkWrapper, FailuresCarryTheHttpStatusOrAUrlLoadingCode)
{
    struct Case {
        QString name;
        QJsonObject behaviour;
        qint64 code;
        // What the failure tells besides its status: the back-end's own error envelope, a Retry-After.
        QVariantMap userInfo = {};
        std::chrono::milliseconds timeout = RestClient::kDefaultResourceTimeout;
    };
    const QVariantMap envelope{{RestError::kErrorEnvelopeKey, true}};
    const auto retryAfter = [](qint64 seconds) { return QVariantMap{{RestError::kRetryAfterKey, seconds}}; };
    const QJsonObject html{{"fault", "html"}, {"status", 404}};
    const QList<Case> cases = {
        {"401", {{"status", 401}, {"answer", "error_text_message.json"}}, 401, envelope},
        {"500", {{"status", 500}}, 500},
        {"not json", {{"raw", "not json"}}, 200},
        {"array", {{"raw", "[1,2]"}}, 200},
        {"redirect", {{"status", 302}, {"raw", ""}}, 302},
        {"too large", {{"repeat", QJsonObject{{"text", "[1,2,3,4,5,6,7,8,9,10],"}, {"times", 500000}}}}, 200},
        {"time-out", {{"delay_ms", 3000}}, RestError::kTimedOut, {}, std::chrono::milliseconds(300)},
        {"404 web page of a proxy", html, 404},
        {"429 of a gateway", {{"status", 429}, {"raw", "Too many requests"}}, 429},
        {"429 with Retry-After seconds",
         {{"status", 429}, {"raw", ""}, {"headers", QJsonObject{{"Retry-After", "7"}}}},
         429,
         retryAfter(7)},
        {"429 with Retry-After as a date gone by",
         {{"status", 429}, {"raw", ""}, {"headers", QJsonObject{{"Retry-After", "Sun, 06 Nov 1994 08:49:37 GMT"}}}},
         429,
         retryAfter(0)},
        {"429 enveloped with a Retry-After that is neither",
         {{"status", 429}, {"headers", QJsonObject{{"Retry-After", "soon"}}}},
         429,
         envelope},
    };
    for (const Case &c : cases) {
        LogCapture log;
        wrapper_.restClient().setResourceTimeout(c.timeout);
        server_.setSwitch("GET /v1/accounts/acc1", c.behaviour);
        const Outcome outcome = call(domainInfo());
        ASSERT_TRUE(outcome.error) << c.name.toStdString();
        EXPECT_EQ(outcome.error->domain, "com.alamofire.error") << c.name.toStdString();
        EXPECT_EQ(outcome.error->code, c.code) << c.name.toStdString();
        EXPECT_EQ(outcome.error->userInfo, c.userInfo) << c.name.toStdString();
        EXPECT_TRUE(log.contains("Request GET " + url("/v1/accounts/acc1"))) << c.name.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("HTTP %1").arg(c.code)), c.code > 0) << c.name.toStdString();
    }
    EXPECT_EQ(RestClient::kDefaultResourceTimeout, std::chrono::seconds(20));
}

TEST_F(NetworkWrapper, ClosedPortIsCannotConnect)
{
    NetworkGlobalVariables::resetCaches();
    MRXNetworkGlobalConstants::baseURL(QStringLiteral("127.0.0.1:%1").arg(FakeKazooServer::closedPort()));
    const Outcome outcome = call(domainInfo());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RestError::kCannotConnectToHost);
}

TEST_F(NetworkWrapper, UntrustedServerIsRefused)
{
    MRXNetworkWrapper untrusting(network_.monitor());
    const Outcome outcome = call(domainInfo(), &untrusting);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RestError::kUnknown);
    EXPECT_TRUE(server_.requests().isEmpty());
}

TEST_F(NetworkWrapper, NoNetworkFailsBeforeReturningAndSendsNothing)
{
    LogCapture log;
    ASSERT_TRUE(network_.setReachable(false));
    std::optional<Error> error;
    QObject context;
    wrapper_.getDomainInfo(
        "acc1", "kzt-auth-token-5d1e", &context, [](auto &) {}, [&](const Error &e) { error = e; });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, RestError::make("com.telvooffice.rest", 100));
    EXPECT_EQ(error->description,
              QStringLiteral("The operation couldn\u2019t be completed. (com.telvooffice.rest error 100.)"));
    std::optional<QList<MRXPredefinedFavorite>> favorites;
    wrapper_.getAppProfileSpeedDials("kzt-auth-token-5d1e", &context, [&](const auto &list) { favorites = list; });
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(favorites->isEmpty());
    EXPECT_FALSE(log.contains("URL : "));
    EXPECT_FALSE(wrapper_.isNetworkReachable());
    ASSERT_TRUE(network_.setReachable(true));
    EXPECT_TRUE(call(domainInfo()).answer);
    EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(NetworkWrapper, GoesByItsNetworkMonitorAndPostsEachChangeOfIt)
{
    LogCapture log;
    QObject observer;
    QVariantList posted;
    NotificationCenter::defaultCenter().addObserver(&observer, "kNetworkReachabilityChangeNotification",
                                                    [&](const Notification &n) { posted << n.object; });
    // Another source now stands for the machine's network: the wrapper still asks its own monitor.
    FakeReachabilitySource elsewhere(0);
    EXPECT_TRUE(wrapper_.isNetworkReachable());
    EXPECT_TRUE(call(domainInfo()).answer);

    ASSERT_TRUE(network_.setReachable(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 5000));
    EXPECT_EQ(posted, QVariantList{false});
    EXPECT_FALSE(wrapper_.isNetworkReachable());
    EXPECT_TRUE(log.contains("Network Status Changed: "));
    // A notice of the monitor's that changes nothing is not passed on.
    NotificationCenter::defaultCenter().post("ReachabilityStateChanged");
    ASSERT_TRUE(network_.setReachable(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() == 2; }, 5000));
    EXPECT_EQ(posted, (QVariantList{false, true}));
    EXPECT_TRUE(wrapper_.isNetworkReachable());
    EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(NetworkWrapper, ATokenWithALineBreakIsNeverSent)
{
    std::optional<Error> error;
    wrapper_.getDomainInfo(
        "acc1", "kzt-auth-token-5d1e\r\nX-Injected: 1", nullptr, [](auto &) {}, [&](const Error &e) { error = e; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, RestError::kUnknown);
    EXPECT_TRUE(call(domainInfo()).answer);
    ASSERT_EQ(server_.requests().size(), 1);
    EXPECT_EQ(server_.requests().constFirst().header("X-Injected"), "");
}

TEST_F(NetworkWrapper, EmptyPasswordSendsAPutWithoutBody)
{
    LogCapture log;
    const Outcome outcome = call(
        [](auto &w, auto *c, auto s, auto f) { w.fetchUserAuthData("alice@example.test", "", "acme", c, s, f); });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 400);
    EXPECT_TRUE(log.contains("Error building NOW SHOWING API PARAMS"));
    const auto request = server_.requests().last();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.body, "");
}

TEST_F(NetworkWrapper, DroppedRequesterHearsNothing)
{
    server_.setSwitch("GET /v1/accounts/acc1", {{"hold", "realm"}});
    bool called = false;
    auto context = std::make_unique<QObject>();
    wrapper_.getDomainInfo(
        "acc1", "kzt-auth-token-5d1e", context.get(), [&](auto &) { called = true; }, [&](auto &) { called = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server_.requestsTo("/v1/accounts/acc1").isEmpty(); }, 10000));
    context.reset();
    server_.release("realm");
    server_.clearSwitches();
    EXPECT_TRUE(call(domainInfo()).answer);
    EXPECT_FALSE(called);
}

TEST_F(NetworkWrapper, SecretsStayOutOfTheLog)
{
    LogCapture log;
    EXPECT_TRUE(call([](auto &w, auto *c, auto s, auto f) { w.getAccountInfo("SSOJWT", c, s, f); }).answer);
    EXPECT_TRUE(call([](auto &w, auto *c, auto s, auto f) {
                    w.getSIPCredentials("acc1", "kzt-auth-token-5d1e", "dev1", c, s, f);
                }).answer);
    EXPECT_TRUE(call([](auto &w, auto *c, auto s, auto f) {
                    w.fetchUserAuthData("alice@example.test", "pw", "acme", c, s, f);
                }).answer);
    server_.setSwitch("GET /v1/auth/tokeninfo", {{"status", 500}, {"body", QJsonObject{{"auth_token", "SSOJWT"}}}});
    EXPECT_TRUE(call([](auto &w, auto *c, auto s, auto f) { w.getAccountInfo("SSOJWT", c, s, f); }).error);
    EXPECT_TRUE(log.contains("URL : " + url("/v1/auth/tokeninfo?token=<redacted>")));
    EXPECT_TRUE(log.contains("alice_sip"));
    for (const QString &line : log.lines())
        for (const char *secret : {"SSOJWT", "s3cret", "kzt-auth-token-5d1e", "d5b7560f47836fde0c18dae06c9ff654"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

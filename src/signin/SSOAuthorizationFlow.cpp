#include "signin/SSOAuthorizationFlow.h"

#include "base/Log.h"
#include "base/StringUtilities.h"
#include "platform/PQKeychain.h"
#include "signin/AccountsServiceSettings.h"
#include "signin/MRXSSOConfigLoginDelegates.h"
#include "signin/kazoo/MRXNetworkGlobalConstants.h"
#include "signin/kazoo/RestClient.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

#include <optional>

namespace {

// The flow that last opened the browser, for the URL hook.
QPointer<SSOAuthorizationFlow> &browserFlow()
{
    static QPointer<SSOAuthorizationFlow> flow;
    return flow;
}

constexpr qint64 kExpiryMarginSeconds = 300;
constexpr double kLongestTokenLifeSeconds = 365.0 * 24 * 3600;

// The token's life in seconds; none unless the answer gives a number from zero to a year.
std::optional<qint64> tokenLifeSeconds(const QJsonValue &expiresIn)
{
    const double seconds = expiresIn.toDouble(-1);
    if (!expiresIn.isDouble() || !(seconds >= 0 && seconds <= kLongestTokenLifeSeconds))
        return std::nullopt;
    return qint64(seconds);
}

QString accountsURL(const QString &path)
{
    return AccountsServiceSettings::baseURL() + path;
}

// A GET of the accounts service on behalf of the signed-in user.
RestClient::Request userRequest(const QString &path, const QString &token)
{
    return {.url = accountsURL(path), .headers = {{QByteArrayLiteral("Authorization"), "jwt " + token.toUtf8()}}};
}

// "host" of "https://host/path"; the whole text when it has no scheme.
QString extractServer(const QString &url)
{
    static const QRegularExpression server(QStringLiteral("://([^/]+)"));
    const auto match = server.match(url);
    return match.hasMatch() ? match.captured(1) : url;
}

QString firstZoneURL(const QJsonObject &answer)
{
    const QJsonArray zones = answer.value(QLatin1String("telvooffice_zones")).toArray();
    const QJsonObject zone = zones.isEmpty() ? QJsonObject() : zones.first().toObject();
    return zone.value(QLatin1String("url")).toString();
}

} // namespace

SSOAuthorizationFlow::SSOAuthorizationFlow(RestClient &client, MRXSSOConfigLoginDelegates *delegate,
                                           BrowserOpener openBrowser, Clock now)
    : client_(client)
    , delegate_(delegate)
    , openBrowser_(openBrowser ? std::move(openBrowser) : BrowserOpener(&QDesktopServices::openUrl))
    , now_(std::move(now))
{
}

SSOAuthorizationFlow::~SSOAuthorizationFlow() = default;

QString SSOAuthorizationFlow::redirectURI()
{
    return AccountsServiceSettings::redirectBaseURL() + QStringLiteral("/oauth/token.redirect");
}

QString SSOAuthorizationFlow::authorizeURL(const QString &state)
{
    const QString scope = QStringList{accountsURL(QStringLiteral("/auth/userinfo.email")),
                                      accountsURL(QStringLiteral("/auth/userinfo.profile")),
                                      accountsURL(QStringLiteral("/auth/telvooffice"))}
                              .join(QLatin1Char(' '));
    return accountsURL(QStringLiteral("/oauth2/authorize")) + QStringLiteral("?response_type=kvjwtcode")
        + QStringLiteral("&state=") + state + QStringLiteral("&client_id=") + AccountsServiceSettings::clientId()
        + QStringLiteral("&redirect_uri=") + StringUtilities::urlEncode(redirectURI()) + QStringLiteral("&scope=")
        + StringUtilities::urlEncode(scope) + QStringLiteral("&access_type=offline");
}

void SSOAuthorizationFlow::prepareToken()
{
    TOSSOUserInfo::restore(this, [this](const TOSSOUserInfo::Restored &saved) {
        if (cancelled_)
            return;
        // A record the keyring could not read yet is no missing record: the browser would sign the
        // user out for nothing. Look again once the keyring answers; going back stops the wait.
        if (saved.keyringStalled) {
            APP_LOG_INFO(QStringLiteral("Single sign-on waits for the keyring"));
            PQKeychain::whenAnswering(this, [this] {
                if (!cancelled_)
                    prepareToken();
            });
            return;
        }
        if (saved.record && saved.record->upToDate(now_()))
            ready(*saved.record);
        else
            openAuthorizePage(saved.record);
    });
}

void SSOAuthorizationFlow::openAuthorizePage(const std::optional<TOSSOUserInfo> &saved)
{
    state_ = QStringLiteral("---tod---") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString authorize = authorizeURL(state_);
    // Without a saved user the browser signs any earlier user out first.
    const QString url = !saved || saved->userName.isEmpty()
        ? accountsURL(QStringLiteral("/account/logout?next=")) + StringUtilities::urlEncode(authorize)
        : authorize;
    browserFlow() = this;
    if (!openBrowser_(QUrl::fromEncoded(url.toUtf8())))
        fail(QStringLiteral("the browser could not be opened"));
}

bool SSOAuthorizationFlow::onOauthResult(const QUrl &url)
{
    if (url.scheme() != QLatin1String("telvooffice") || url.host() != QLatin1String("auth"))
        return false;
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (state.isEmpty() || state != state_)
        return false;
    state_.clear();
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        fail(QStringLiteral("the redirect holds no code"));
    else
        processCode(code);
    return true;
}

void SSOAuthorizationFlow::processCode(const QString &code)
{
    if (cancelled_)
        return;
    const QString form = QStringLiteral("grant_type=authorization_kvjwtcode") + QStringLiteral("&code=")
        + StringUtilities::urlEncode(code) + QStringLiteral("&redirect_uri=")
        + StringUtilities::urlEncode(redirectURI()) + QStringLiteral("&client_id=")
        + StringUtilities::urlEncode(AccountsServiceSettings::clientId()) + QStringLiteral("&client_secret=")
        + StringUtilities::urlEncode(AccountsServiceSettings::clientSecret());
    const RestClient::Request request{
        .method = HttpMethod::POST, .url = accountsURL(QStringLiteral("/oauth2/access_token")), .form = form.toUtf8()};
    client_.request(
        request, this,
        [this](const QJsonObject &answer) {
            const QString accessToken = answer.value(QLatin1String("access_token")).toString();
            if (accessToken.isEmpty())
                return fail(QStringLiteral("the token answer holds no access token"));
            const auto life = tokenLifeSeconds(answer.value(QLatin1String("expires_in")));
            if (!life)
                return fail(
                    QStringLiteral("the token answer's \"expires_in\" is not a number of seconds up to a year"));
            TOSSOUserInfo record;
            record.accessToken = accessToken;
            record.accessTokenExp = now_().addSecs(*life - kExpiryMarginSeconds);
            record.refreshToken = answer.value(QLatin1String("refresh_token")).toString();
            proceedWithNewAccessToken(record);
        },
        [this](const Error &) { fail(QStringLiteral("the token exchange failed")); });
}

void SSOAuthorizationFlow::proceedWithNewAccessToken(TOSSOUserInfo record)
{
    if (cancelled_)
        return;
    client_.request(
        userRequest(QStringLiteral("/api/1.0/users/self/"), record.accessToken), this,
        [this, record](const QJsonObject &answer) mutable {
            const QString userName = answer.value(QLatin1String("username")).toString();
            if (userName.isEmpty())
                return fail(QStringLiteral("the user answer holds no user name"));
            record.userName = userName;
            const QJsonValue id = answer.value(QLatin1String("id"));
            record.userId = id.isString() ? id.toString() : QString();
            proceedWithUserInfoFetched(record);
        },
        [this](const Error &) { fail(QStringLiteral("the user could not be fetched")); });
}

void SSOAuthorizationFlow::proceedWithUserInfoFetched(TOSSOUserInfo record)
{
    if (cancelled_)
        return;
    // A failed zone request counts as an answer without zones.
    const auto finish = [this, record](const QJsonObject &answer) {
        TOSSOUserInfo zoned = record;
        zoned.serverHost = MRXNetworkGlobalConstants::getDefaultOfficeHost();
        zoned.serverUrl = QStringLiteral("https://") + zoned.serverHost;
        const QString zone = firstZoneURL(answer);
        if (zone.isEmpty()) {
            APP_LOG_ERROR(QStringLiteral("No zone info"));
        } else {
            zoned.serverUrl = zone;
            zoned.serverHost = extractServer(zone);
        }
        zoned.save();
        ready(zoned);
    };
    client_.request(userRequest(QStringLiteral("/api/1.0/users/self/telvooffice"), record.accessToken), this, finish,
                    [finish](const Error &) { finish(QJsonObject()); });
}

void SSOAuthorizationFlow::ready(const TOSSOUserInfo &record)
{
    if (cancelled_)
        return;
    if (!delegate_ || !delegate_->userDidInitiateLoginWithAuthToken(record.accessToken, record.serverHost))
        APP_LOG_ERROR(QStringLiteral("No delegate callback found"));
}

void SSOAuthorizationFlow::fail(const QString &why)
{
    APP_LOG_ERROR(QStringLiteral("Single sign-on stopped: %1").arg(why));
    backToOptions();
}

void SSOAuthorizationFlow::backToOptions()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    state_.clear();
    if (delegate_)
        delegate_->backToOptions();
}

void SSOAuthorizationFlow::handleNetworkAvailability(bool available)
{
    if (!available)
        backToOptions();
}

bool TOSSOHandleAuthURL(const QUrl &url)
{
    SSOAuthorizationFlow *flow = browserFlow();
    return flow && flow->onOauthResult(url);
}

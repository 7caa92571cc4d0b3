#include "signin/kazoo/RestClient.h"

#include "base/Log.h"
#include "signin/kazoo/LogRedaction.h"
#include "signin/kazoo/RestError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

struct RestClient::Outcome {
    bool timedOut = false;
    bool tooLarge = false;
};

namespace {

qint64 urlLoadingCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return RestError::kTimedOut;
    case QNetworkReply::HostNotFoundError:
        return RestError::kCannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return RestError::kCannotConnectToHost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return RestError::kNotConnectedToInternet;
    default:
        return RestError::kUnknown;
    }
}

// Retry-After as delta-seconds or an HTTP date; none when it is neither.
std::optional<qint64> retryAfterSeconds(const QByteArray &header)
{
    const QByteArray value = header.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool fits = false;
        const qint64 seconds = value.toLongLong(&fits);
        return fits ? seconds : std::numeric_limits<qint64>::max();
    }
    // The HTTP date format (IMF-fixdate), always in GMT.
    QDateTime date
        = QLocale::c().toDateTime(QString::fromLatin1(value), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::UTC);
    return std::max<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(date));
}

// What the connection manager needs to know of a failed answer beyond its status.
QVariantMap failedAnswerInfo(const QNetworkReply *reply, const QJsonDocument &document)
{
    QVariantMap info;
    if (document.isObject() && document.object().value(QLatin1String("status")).toString() == QLatin1String("error"))
        info.insert(RestError::kErrorEnvelopeKey, true);
    if (const auto seconds = retryAfterSeconds(reply->rawHeader(QByteArrayLiteral("Retry-After"))))
        info.insert(RestError::kRetryAfterKey, *seconds);
    return info;
}

QString bodyForLog(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        return LogRedaction::json(document.object());
    if (document.isArray())
        return LogRedaction::json(document.array());
    constexpr qsizetype kShown = 512;
    return QString::fromUtf8(body.left(kShown)) + (body.size() > kShown ? QStringLiteral("...") : QString());
}

} // namespace

RestClient::RestClient(QObject *parent)
    : QObject(parent)
    , sslConfiguration_(QSslConfiguration::defaultConfiguration())
{
}

QNetworkAccessManager *RestClient::manager()
{
    if (!manager_)
        manager_ = new QNetworkAccessManager(this);
    return manager_;
}

void RestClient::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    sslConfiguration_.addCaCertificates(certificates);
}

void RestClient::clearConnectionCache()
{
    manager()->clearConnectionCache();
}

void RestClient::request(const Request &request, QObject *context, Success success, Failure failure)
{
    // A token from an answer must not be able to add header lines of its own.
    for (const auto &[name, value] : request.headers) {
        if (value.contains('\r') || value.contains('\n')) {
            APP_LOG_ERROR(
                QStringLiteral("Refusing a request: the %1 header holds a line break").arg(QString::fromLatin1(name)));
            failure(RestError::make(RestError::kHttpDomain, RestError::kUnknown));
            return;
        }
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    APP_LOG_INFO(QStringLiteral("--") + id + QStringLiteral("--"));
    APP_LOG_INFO(QStringLiteral("Method : ") + QString::fromLatin1(httpMethodName(request.method)));
    APP_LOG_INFO(QStringLiteral("URL : ") + LogRedaction::url(request.url));

    const QByteArray body = request.body ? QJsonDocument(*request.body).toJson(QJsonDocument::Compact)
                                         : request.form.value_or(QByteArray());
    QNetworkReply *reply = manager()->sendCustomRequest(networkRequest(request), httpMethodName(request.method), body);
    auto outcome = std::make_shared<Outcome>();
    limit(reply, outcome);

    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    if (context)
        connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, outcome, id, request, guard, hasContext, success = std::move(success),
             failure = std::move(failure)] {
                reply->deleteLater();
                // A dropped requester hears nothing more.
                if (hasContext && !guard)
                    return;
                finish(reply, *outcome, id, request, success, failure);
            });
}

QNetworkRequest RestClient::networkRequest(const Request &request) const
{
    QNetworkRequest networkRequest(QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode));
    networkRequest.setSslConfiguration(sslConfiguration_);
    // A redirect is a failure with its status: following it could hand the token to another host.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    if (request.body)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    else if (request.form)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                 QStringLiteral("application/x-www-form-urlencoded"));
    return networkRequest;
}

void RestClient::limit(QNetworkReply *reply, const std::shared_ptr<Outcome> &outcome) const
{
    // The whole transfer is bounded; Qt's own transfer time-out only measures silence.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, outcome] {
        outcome->timedOut = true;
        reply->abort();
    });
    timer->start(resourceTimeout_);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, outcome](qint64 received, qint64) {
        if (received > kMaximumAnswerSize && !outcome->tooLarge) {
            outcome->tooLarge = true;
            reply->abort();
        }
    });
}

void RestClient::finish(QNetworkReply *reply, const Outcome &outcome, const QString &id, const Request &request,
                        const Success &success, const Failure &failure)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool hasResponse = statusAttribute.isValid() && !outcome.timedOut;
    const int status = statusAttribute.toInt();
    const QByteArray body = outcome.tooLarge ? QByteArray() : reply->readAll();

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const bool accepted = hasResponse && !outcome.tooLarge && reply->error() == QNetworkReply::NoError && status >= 200
        && status <= 299 && document.isObject();
    if (accepted) {
        APP_LOG_INFO(QStringLiteral(">-") + id + QStringLiteral("--"));
        const QJsonObject answer = document.object();
        if (answer.contains(QLatin1String("data")))
            APP_LOG_INFO(LogRedaction::json(answer.value(QLatin1String("data"))));
        success(answer);
        return;
    }

    const qint64 code
        = hasResponse ? status : (outcome.timedOut ? RestError::kTimedOut : urlLoadingCode(reply->error()));
    const Error error = RestError::make(RestError::kHttpDomain, code,
                                        hasResponse ? failedAnswerInfo(reply, document) : QVariantMap());
    const QString reason = outcome.timedOut ? QStringLiteral("timed out")
        : outcome.tooLarge                  ? QStringLiteral("answer larger than %1 bytes").arg(kMaximumAnswerSize)
        // Qt's error text can carry the whole URL, token included.
        : reply->error() != QNetworkReply::NoError ? LogRedaction::url(reply->errorString())
        : !document.isObject()                     ? QStringLiteral("answer is not a JSON object")
                                                   : QString();
    APP_LOG_ERROR(error.description + QStringLiteral(" ") + reason);
    APP_LOG_ERROR(QStringLiteral("Http Response ")
                  + (hasResponse ? QStringLiteral("status %1").arg(status) : QStringLiteral("none")));
    const QString redactedUrl = LogRedaction::url(request.url);
    qInfo("Request %s %s", httpMethodName(request.method).constData(), qUtf8Printable(redactedUrl));
    if (!body.isEmpty())
        qInfo("%s", qUtf8Printable(bodyForLog(body)));
    if (hasResponse)
        qInfo("HTTP %d", status);
    failure(error);
}

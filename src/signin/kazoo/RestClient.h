#pragma once

#include "base/Error.h"
#include "signin/kazoo/HttpMethod.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Sends one HTTP request, logs it, checks the status and hands back the JSON object answer.
// Lives on the GUI thread; every completion runs there, exactly once.
class RestClient : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void(const QJsonObject &)>;
    using Failure = std::function<void(const Error &)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        HttpMethod method = HttpMethod::GET;
        QString url;
        std::optional<QJsonObject> body; // sent as JSON when present
        Headers headers;
        std::optional<QByteArray> form; // else sent as an HTML form when present; never logged
    };

    static constexpr std::chrono::milliseconds kDefaultResourceTimeout{20000};
    // Anything larger is no answer this client expects.
    static constexpr qint64 kMaximumAnswerSize = 8 * 1024 * 1024;

    explicit RestClient(QObject *parent = nullptr);

    // When the context object is destroyed, its requests are aborted and complete no more.
    void request(const Request &request, QObject *context, Success success, Failure failure);

    // The whole transfer, from sending to the last byte, must end within this time.
    void setResourceTimeout(std::chrono::milliseconds timeout) { resourceTimeout_ = timeout; }
    std::chrono::milliseconds resourceTimeout() const { return resourceTimeout_; }

    // Trusts these authorities besides the system's (test servers only; verification stays on).
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // Forgets kept-alive connections, so the next requests open new ones.
    void clearConnectionCache();

private:
    struct Outcome;
    QNetworkAccessManager *manager();
    QNetworkRequest networkRequest(const Request &request) const;
    // Aborts the reply when the whole transfer takes too long or the answer grows too large.
    void limit(QNetworkReply *reply, const std::shared_ptr<Outcome> &outcome) const;
    void finish(QNetworkReply *reply, const Outcome &outcome, const QString &id, const Request &request,
                const Success &success, const Failure &failure);

    QNetworkAccessManager *manager_ = nullptr;
    QSslConfiguration sslConfiguration_;
    std::chrono::milliseconds resourceTimeout_ = kDefaultResourceTimeout;
};

#include "ui/UpdateChecker.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "base/UserDefaults.h"
#include "signin/kazoo/RestClient.h"

#include <QJsonObject>
#include <QUrl>
#include <QVersionNumber>

UpdateChecker::UpdateChecker(RestClient &client, QString runningVersion, QObject *parent)
    : QObject(parent)
    , client_(client)
    , runningVersion_(std::move(runningVersion))
{
}

void UpdateChecker::checkForUpdatesInBackground()
{
    const QUrl feed(UserDefaults::value(feedURLKey()).toString());
    if (feed.isEmpty()) {
        finish(QStringLiteral("update_check_off"));
        return;
    }
    // Only a secure feed: anyone on the way could otherwise announce versions.
    if (feed.scheme() != QLatin1String("https")) {
        APP_LOG_ERROR(QStringLiteral("Updater: the feed must be an https address, not %1").arg(feed.toString()));
        finish(QStringLiteral("update_check_failed"));
        return;
    }
    client_.request(
        {HttpMethod::GET, feed.toString(), std::nullopt, {}}, this,
        [this](const QJsonObject &answer) { didFinishLoadingFeed(answer); },
        [this](const Error &error) {
            APP_LOG_ERROR(QStringLiteral("Updater: %1").arg(error.description));
            finish(QStringLiteral("update_check_failed"));
        });
}

void UpdateChecker::checkForUpdatesAndTell()
{
    userAsked_ = true;
    checkForUpdatesInBackground();
}

void UpdateChecker::finish(const QString &outcomeKey, const QString &argument)
{
    if (!userAsked_)
        return;
    userAsked_ = false;
    const QString outcome = StringTable::text(outcomeKey);
    emit userCheckFinished(argument.isEmpty() ? outcome : outcome.arg(argument));
}

void UpdateChecker::didFinishLoadingFeed(const QJsonObject &feed)
{
    APP_LOG_INFO(QStringLiteral("Updater: loaded appcast"));
    const QString version = feed.value(QStringLiteral("version")).toString();
    const QVersionNumber offered = QVersionNumber::fromString(version);
    if (offered.isNull()) {
        APP_LOG_ERROR(QStringLiteral("Updater: the feed names no version"));
        finish(QStringLiteral("update_check_failed"));
        return;
    }
    if (offered <= QVersionNumber::fromString(runningVersion_)) {
        APP_LOG_INFO(QStringLiteral("Updater: no updates"));
        finish(QStringLiteral("no_update_available"));
        return;
    }
    const QString displayVersion = feed.value(QStringLiteral("displayVersion")).toString(version);
    APP_LOG_INFO(QStringLiteral("Updater: found update: %1 (%2)").arg(displayVersion, version));
    finish(QStringLiteral("update_available"), displayVersion);
}

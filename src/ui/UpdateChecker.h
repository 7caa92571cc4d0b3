#pragma once

#include <QObject>
#include <QString>

class RestClient;

// The check-only updater: reads a feed ({"version": "1.2.0", "displayVersion": "1.2"}) from the URL
// the setting "UpdateFeedURL" names, compares its version with the running one and logs the
// outcome. It never downloads or runs anything: packages come from the distribution. An empty
// setting turns it off.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    static QString feedURLKey() { return QStringLiteral("UpdateFeedURL"); }

    UpdateChecker(RestClient &client, QString runningVersion, QObject *parent = nullptr);

    void checkForUpdatesInBackground();
    // The same, asked for from the menu: the outcome also comes back as a sentence to show.
    void checkForUpdatesAndTell();

signals:
    void userCheckFinished(const QString &outcome);

private:
    void didFinishLoadingFeed(const QJsonObject &feed);
    void finish(const QString &outcomeKey, const QString &argument = {});

    RestClient &client_;
    QString runningVersion_;
    bool userAsked_ = false;
};

#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named in-process broadcasts. Observers are delivered on the GUI thread:
// synchronously when posted there, queued when posted from another thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // The observation ends when the context object is destroyed or removed.
    void addObserver(QObject *context, const QString &name, Handler handler);
    void removeObserver(QObject *context);
    void removeObserver(QObject *context, const QString &name);

    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

private:
    struct Observer {
        quint64 id;
        QPointer<QObject> context;
        QString name;
        Handler handler;
    };

    void deliver(const Notification &notification);
    bool isRegistered(quint64 id) const;

    mutable QMutex mutex_;
    std::vector<Observer> observers_;
    quint64 nextId_ = 1;
};

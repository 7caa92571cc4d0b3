#include "base/NotificationCenter.h"

#include "base/MainThread.h"

#include <QMutexLocker>
#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *context, const QString &name, Handler handler)
{
    Q_ASSERT(context);
    QMutexLocker lock(&mutex_);
    const bool firstForContext = std::none_of(observers_.begin(), observers_.end(),
                                              [context](const Observer &o) { return o.context == context; });
    observers_.push_back({nextId_++, context, name, std::move(handler)});
    lock.unlock();
    if (firstForContext)
        QObject::connect(
            context, &QObject::destroyed, context, [this, context] { removeObserver(context); }, Qt::DirectConnection);
}

void NotificationCenter::removeObserver(QObject *context)
{
    QMutexLocker lock(&mutex_);
    std::erase_if(observers_, [context](const Observer &o) { return o.context == context || o.context.isNull(); });
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    QMutexLocker lock(&mutex_);
    std::erase_if(observers_, [&](const Observer &o) { return o.context == context && o.name == name; });
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    Notification notification{name, object, userInfo};
    MainThread::runOrDispatch([this, notification] { deliver(notification); });
}

void NotificationCenter::deliver(const Notification &notification)
{
    std::vector<Observer> matching;
    {
        QMutexLocker lock(&mutex_);
        for (const auto &o : observers_)
            if (o.name == notification.name && !o.context.isNull())
                matching.push_back(o);
    }
    // An observer may remove another one while we deliver: check before each call.
    for (const auto &o : matching)
        if (!o.context.isNull() && isRegistered(o.id))
            o.handler(notification);
}

bool NotificationCenter::isRegistered(quint64 id) const
{
    QMutexLocker lock(&mutex_);
    return std::any_of(observers_.begin(), observers_.end(), [id](const Observer &o) { return o.id == id; });
}

#include "base/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace MainThread {

bool isCurrent()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatch(std::function<void()> work)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void runOrDispatch(std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        dispatch(std::move(work));
}

} // namespace MainThread

#include "support/audio/NotificationRecorder.h"

#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

NotificationRecorder::NotificationRecorder(const QStringList &names)
{
    for (const auto &name : names)
        NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const Notification &notification) { received_.push_back(notification); });
}

int NotificationRecorder::count(const QString &name) const
{
    return int(std::count_if(received_.begin(), received_.end(), [&](const auto &n) { return n.name == name; }));
}

QVariantList NotificationRecorder::objects(const QString &name) const
{
    QVariantList found;
    for (const auto &notification : received_)
        if (notification.name == name)
            found << notification.object;
    return found;
}

bool NotificationRecorder::waitFor(const QString &name, int wanted, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return count(name) >= wanted; }, timeoutMs);
}

bool NotificationRecorder::waitForNumber(const QString &name, double value, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            const auto found = objects(name);
            return std::any_of(found.begin(), found.end(),
                               [&](const QVariant &object) { return std::abs(object.toDouble() - value) < 0.001; });
        },
        timeoutMs);
}

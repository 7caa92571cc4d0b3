#pragma once

#include "base/NotificationCenter.h"

#include <QObject>
#include <QStringList>

#include <vector>

// Records the named notifications, in the order they arrive, while it lives.
class NotificationRecorder : public QObject {
public:
    explicit NotificationRecorder(const QStringList &names);

    const std::vector<Notification> &received() const { return received_; }
    int count(const QString &name) const;
    bool waitFor(const QString &name, int count = 1, int timeoutMs = 5000) const;
    // Numbers and booleans alike: true is 1.
    bool waitForNumber(const QString &name, double value, int timeoutMs = 5000) const;
    QVariantList objects(const QString &name) const;
    void clear() { received_.clear(); }

private:
    std::vector<Notification> received_;
};

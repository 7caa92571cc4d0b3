#pragma once

#include "services/User.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The call history: at most twenty records, newest first, stored as an archive
// under the settings key "callHistory" after every change.
class CallHistory {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kMaximumEntries = 20;

    explicit CallHistory(Clock clock = &QDateTime::currentDateTime);

    // Reads the stored history; an archive that does not decode is logged and read as empty.
    void load();

    // Stamps the record with the current time ("dd MMM,hh:mma"), puts it first and stores the history.
    void save(const UserPtr &record);

    const QList<UserPtr> &entries() const { return entries_; }

    // Records whose name, time or call type holds the text, ignoring case; all for an empty text.
    QList<UserPtr> search(const QString &text) const;

    void clear();

private:
    void store();

    Clock clock_;
    QList<UserPtr> entries_;
};

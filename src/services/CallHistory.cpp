#include "services/CallHistory.h"

#include "base/Log.h"
#include "base/UserDefaults.h"
#include "services/UserArchive.h"

#include <QLocale>

namespace {

const QString kCallHistoryKey = QStringLiteral("callHistory");

} // namespace

CallHistory::CallHistory(Clock clock)
    : clock_(std::move(clock))
{
}

void CallHistory::load()
{
    entries_.clear();
    if (!UserDefaults::contains(kCallHistoryKey))
        return;
    QString error;
    entries_ = UserArchive::unarchive(UserDefaults::value(kCallHistoryKey).toByteArray(), &error, kMaximumEntries);
    if (!error.isEmpty())
        APP_LOG_ERROR(QStringLiteral("Stored call history partly unreadable (%1 records kept): %2")
                          .arg(entries_.size())
                          .arg(error));
}

void CallHistory::save(const UserPtr &record)
{
    if (!record)
        return;
    APP_LOG_INFO(QStringLiteral("Saving Contact : %1").arg(record->description()));
    // English month names and AM/PM whatever the user's locale, as the stored history always had.
    record->callTime
        = QLocale(QLocale::English, QLocale::UnitedStates).toString(clock_(), QStringLiteral("dd MMM,hh:mmAP"));
    entries_.prepend(record);
    if (entries_.size() > kMaximumEntries)
        entries_.resize(kMaximumEntries);
    store();
}

QList<UserPtr> CallHistory::search(const QString &text) const
{
    if (text.isEmpty())
        return entries_;
    QList<UserPtr> found;
    for (const UserPtr &entry : entries_)
        if (entry->displayName.contains(text, Qt::CaseInsensitive)
            || entry->callTime.contains(text, Qt::CaseInsensitive)
            || entry->callType.contains(text, Qt::CaseInsensitive))
            found << entry;
    return found;
}

void CallHistory::clear()
{
    entries_.clear();
    UserDefaults::remove(kCallHistoryKey);
    UserDefaults::sync();
}

void CallHistory::store()
{
    UserDefaults::setValue(kCallHistoryKey, UserArchive::archive(entries_));
    UserDefaults::sync();
}

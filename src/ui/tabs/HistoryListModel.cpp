#include "ui/tabs/HistoryListModel.h"

#include "base/StringTable.h"
#include "services/Colors.h"

#include <QSize>

namespace {
const QString kIncoming = QStringLiteral("incoming");
const QString kMissed = QStringLiteral("missed");
} // namespace

void HistoryListModel::setEntries(QList<UserPtr> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

UserPtr HistoryListModel::entry(int row) const
{
    return row >= 0 && row < entries_.size() ? entries_.at(row) : nullptr;
}

QString HistoryListModel::callDateFrom(const QString &callTime)
{
    return callTime.isEmpty() ? QString() : callTime.section(QLatin1Char(','), 0, 0);
}

QString HistoryListModel::callTimeFrom(const QString &callTime)
{
    return callTime.contains(QLatin1Char(',')) ? callTime.section(QLatin1Char(','), -1) : QString();
}

QString HistoryListModel::callTypeText(const QString &callType)
{
    return StringTable::text(callType);
}

QColor HistoryListModel::callTypeColor(const QString &callType)
{
    if (callType == kIncoming)
        return Colors::readableOn(Qt::gray, Qt::white);
    if (callType == kMissed)
        return {251, 35, 35};
    return {21, 150, 241};
}

bool HistoryListModel::isCallTypeColorExact(const QString &callType)
{
    return callType != kIncoming;
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    const UserPtr call = entry(index.row());
    if (!call)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return call->displayName;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return QStringList{call->displayName, call->extension, callTypeText(call->callType),
                           callDateFrom(call->callTime), callTimeFrom(call->callTime)}
            .join(QStringLiteral(", "));
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return {};
    }
}

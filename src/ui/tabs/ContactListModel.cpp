#include "ui/tabs/ContactListModel.h"

#include <QSize>

void ContactListModel::setContacts(QList<UserPtr> contacts)
{
    beginResetModel();
    contacts_ = std::move(contacts);
    tallRow_ = -1;
    tallHeight_ = kCollapsedHeight;
    endResetModel();
}

UserPtr ContactListModel::contact(int row) const
{
    return isValidRow(row) ? contacts_.at(row) : nullptr;
}

void ContactListModel::setTallRow(int row, int height)
{
    const int previous = tallRow_;
    tallRow_ = isValidRow(row) ? row : -1;
    tallHeight_ = height;
    for (int changed : {previous, tallRow_})
        if (isValidRow(changed))
            emit dataChanged(index(changed), index(changed), {Qt::SizeHintRole});
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(contacts_.size());
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    const UserPtr user = contact(index.row());
    if (!user)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return user->displayName;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return user->extension.isEmpty() ? user->displayName
                                         : user->displayName + QStringLiteral(", ") + user->extension;
    case Qt::SizeHintRole:
        return QSize(0, heightOfRow(index.row()));
    default:
        return {};
    }
}

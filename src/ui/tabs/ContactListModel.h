#pragma once

#include "services/User.h"

#include <QAbstractListModel>
#include <QList>

// The rows of a contact list: the contacts shown and the one row that is expanded. Collapsed rows
// are drawn by a delegate, so a directory of thousands costs one record pointer per row.
class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 65;
    static constexpr int kExpandedHeight = 145;

    using QAbstractListModel::QAbstractListModel;

    void setContacts(QList<UserPtr> contacts);
    const QList<UserPtr> &contacts() const { return contacts_; }
    UserPtr contact(int row) const;
    bool isValidRow(int row) const { return row >= 0 && row < contacts_.size(); }

    // The row whose height differs from the collapsed one, and that height (animated in between).
    int tallRow() const { return tallRow_; }
    int heightOfRow(int row) const { return row == tallRow_ ? tallHeight_ : kCollapsedHeight; }
    void setTallRow(int row, int height);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<UserPtr> contacts_;
    int tallRow_ = -1;
    int tallHeight_ = kCollapsedHeight;
};

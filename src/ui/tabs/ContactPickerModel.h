#pragma once

#include "services/User.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the contact picker: each contact with the number its row shows (the extension, or
// while searching the first number that matches), so the shared records are never reordered.
class ContactPickerModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    struct Row {
        UserPtr contact;
        QString shownNumber;
    };

    using QAbstractListModel::QAbstractListModel;

    // All contacts for an empty text; else those whose name, extension or any number contains the
    // text in any letter case; else one row for the typed text itself.
    void search(const QList<UserPtr> &contacts, const QString &text);
    UserPtr contact(int row) const;
    QString shownNumber(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Row> rows_;
};

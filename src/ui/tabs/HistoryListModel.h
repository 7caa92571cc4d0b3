#pragma once

#include "services/User.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>

// The rows of the history tab: one call each, newest first.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 65;

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<UserPtr> entries);
    UserPtr entry(int row) const;

    // The parts of a stored call time "dd MMM,hh:mma": before the first comma, after the last one.
    static QString callDateFrom(const QString &callTime);
    static QString callTimeFrom(const QString &callTime);
    // The type's text and colour: missed red, incoming grey (as dark as reads on a row), everything
    // else outgoing blue.
    static QString callTypeText(const QString &callType);
    static QColor callTypeColor(const QString &callType);
    // Missed and outgoing have their exact colours; incoming a named grey made readable.
    static bool isCallTypeColorExact(const QString &callType);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<UserPtr> entries_;
};

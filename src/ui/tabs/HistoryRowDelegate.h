#pragma once

#include "ui/tabs/ContactRowPainter.h"

#include <QStyledItemDelegate>

// Draws one call of the history: avatar, name, extension, the call type in its colour with its
// arrow, and the date and time.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The texts a row paints in that rectangle: name, call type, number, time and date.
    QList<ContactRowPainter::RowText> texts(const QRect &row, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

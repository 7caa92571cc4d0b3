#pragma once

#include "ui/tabs/ContactRowPainter.h"

#include <QStyledItemDelegate>

#include <utility>

// Draws the collapsed rows of the contacts tab (avatar, name, extension, favourite star and source
// tags) and reports a click on the star; the expanded row is a widget laid over its row.
class ContactRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ContactRowDelegate(QObject *parent = nullptr);

    // The list type (3001, 3002, 3003): the corporate list shows no address-book tag.
    void setListType(int type) { listType_ = type; }

    static QRect starRect(const QRect &rowRect);
    // The texts a collapsed row paints in that rectangle: name, extension and source tag.
    QList<ContactRowPainter::RowText> texts(const QRect &row, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The list view asks again after a row's height changed.
    void rowHeightChanged(const QModelIndex &index) { emit sizeHintChanged(index); }
    // The list view reports every click as a row click, also the one that hit the star.
    bool takeStarClick() { return std::exchange(starClicked_, false); }

signals:
    void favoriteClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    int listType_ = 0;
    bool starClicked_ = false;
};

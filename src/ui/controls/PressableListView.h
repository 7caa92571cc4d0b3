#pragma once

#include <QListView>

// A list whose rows are pressed, not selected: a screen reader's action on a row (which selects
// it) reports the row as pressed, as a click does; mouse and keys never select.
class PressableListView : public QListView {
    Q_OBJECT
public:
    explicit PressableListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

signals:
    void rowPressedByAction(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};

#include "ui/controls/PressableListView.h"

PressableListView::PressableListView(QWidget *parent)
    : QListView(parent)
{
    // A row can be selected, but only from outside the view: the accessibility action.
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags PressableListView::selectionCommand(const QModelIndex &, const QEvent *) const
{
    return QItemSelectionModel::NoUpdate;
}

void PressableListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection &selected) {
        if (selected.indexes().isEmpty())
            return;
        const int row = selected.indexes().constFirst().row();
        // Forgotten at once, so the same row can be pressed again.
        QMetaObject::invokeMethod(
            this, [this] { selectionModel()->clearSelection(); }, Qt::QueuedConnection);
        emit rowPressedByAction(row);
    });
}

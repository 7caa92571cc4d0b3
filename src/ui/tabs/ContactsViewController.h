#pragma once

#include "ui/controls/PressableListView.h"
#include "ui/tabs/TabEnvironment.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <map>

class ContactListModel;
class ContactRowDelegate;
class MRXCustomContactTableViewCell;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVariantAnimation;

// The contacts tab: favourites, the corporate directory or all contacts, filtered by a search text,
// with one expanded row at a time showing its numbers; a speed dial calls its number at once.
class ContactsViewController : public QWidget {
    Q_OBJECT
public:
    explicit ContactsViewController(const TabEnvironment &environment, QWidget *parent = nullptr);

    void filterContactsForType(int type);
    void processSearchedText(const QString &text);
    // A click on a row: expands it, collapses it again, or calls a speed dial.
    void didSelectRow(int row);
    void updateContactsListForDisplay();

    int contactTypeSelected() const { return contactTypeSelected_; }
    int selectedRow() const { return selectedRow_; }
    QLineEdit *searchField() const { return searchField_; }
    QListView *listView() const { return listView_; }
    ContactListModel *rows() const { return rows_; }
    QLabel *emptyListLabel() const { return noContactsSubTitleLabel_; }
    QPushButton *filterButton(int type) const { return filterButtons_.at(type); }
    MRXCustomContactTableViewCell *expandedCell() const;

protected:
    void showEvent(QShowEvent *event) override;
    // Given the focus, the tab hands it to the list, or to the chosen filter when the list is empty.
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void didChangeContactsType(int type);
    void contactsDidUpdate();
    void colourFilterButtons();
    void setUpView();
    void resetRows();
    void collapseExpandedRow();
    void expandRow(int row);
    MRXCustomContactTableViewCell *makeExpandedCell(int row);
    void showExpandedCell(MRXCustomContactTableViewCell *cell, int row);
    void removeExpandedCell();
    void animateRowHeight(int row, int targetHeight);
    void rowClicked(const QModelIndex &index);
    void callFirstNumberOfRow(int row);
    void didInitiateCallToNumber(const QString &number);
    void didChangeFavoriteState(bool favorite, const UserPtr &user);

    TabEnvironment environment_;
    std::map<int, QPushButton *> filterButtons_;
    QLineEdit *searchField_;
    QWidget *searchFieldBottomHorizontalLine_;
    PressableListView *listView_;
    ContactListModel *rows_;
    ContactRowDelegate *rowDelegate_;
    QLabel *noContactsSubTitleLabel_;
    QVariantAnimation *rowAnimation_;
    QPointer<MRXCustomContactTableViewCell> expandedCell_;
    QPersistentModelIndex expandedIndex_;
    QList<UserPtr> typeContacts_; // the whole current list, the search narrows it
    int contactTypeSelected_ = 0;
    int selectedRow_ = -1;
    int lastSelectedRow_ = -1;
};

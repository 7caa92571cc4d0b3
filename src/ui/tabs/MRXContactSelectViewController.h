#pragma once

#include "ui/controls/PressableListView.h"

#include <QPointer>
#include <QWidget>

class ContactPickerModel;
class MRXContactDetailViewController;
class MRXContactsManager;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The contact picker of a transfer: all contacts narrowed by name, extension or any number, with a
// row for a typed number that matches no one; a row opens the contact's detail screen on top.
class MRXContactSelectViewController : public QWidget {
    Q_OBJECT
public:
    enum ViewType { TransferView = 1 };

    explicit MRXContactSelectViewController(MRXContactsManager *contacts, QWidget *parent = nullptr);

    void setContactSelectViewType(int type);
    void processSearchedText(const QString &text);
    // Opens the detail screen of the row; the row itself is never selected.
    void openDetailForRow(int row);

    QLabel *titleLabel() const { return contactViewTitle_; }
    QLineEdit *searchField() const { return searchField_; }
    QListView *listView() const { return listView_; }
    ContactPickerModel *rows() const { return rows_; }
    QPushButton *backButton() const { return backButton_; }
    MRXContactDetailViewController *detail() const { return contactDetailVC_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MRXContactsManager *contacts_;
    QLabel *contactViewTitle_;
    QPushButton *backButton_;
    QLineEdit *searchField_;
    PressableListView *listView_;
    ContactPickerModel *rows_;
    QPointer<MRXContactDetailViewController> contactDetailVC_;
    int contactViewType_ = 0;
};

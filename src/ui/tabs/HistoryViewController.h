#pragma once

#include "ui/tabs/TabEnvironment.h"

#include <QWidget>

class HistoryListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The recents tab: the last calls, newest first, narrowed by a search text; a click on a row calls
// that entry back through the guarded call start.
class HistoryViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QString kUpdateHistoryNotification = QStringLiteral("Update History");

    explicit HistoryViewController(const TabEnvironment &environment, QWidget *parent = nullptr);

    void refreshHistoryList();
    void hideOrShowTableView();
    void didSelectTableRow(int row);
    void clearHistory();

    QLineEdit *searchField() const { return searchField_; }
    QListView *listView() const { return listView_; }
    HistoryListModel *rows() const { return rows_; }
    QLabel *noHistoryTitle() const { return noHistoryTitle_; }
    QLabel *noHistoryMessage() const { return noHistoryMessageField_; }
    QPushButton *clearButton() const { return clearButton_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TabEnvironment environment_;
    QLineEdit *searchField_;
    QPushButton *clearButton_;
    QListView *listView_;
    HistoryListModel *rows_;
    QWidget *emptyState_;
    QLabel *noHistoryTitle_;
    QLabel *noHistoryMessageField_;
};

#include "ui/tabs/HistoryViewController.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "ui/controls/ReadableText.h"
#include "ui/controls/SearchField.h"
#include "ui/tabs/HistoryListModel.h"
#include "ui/tabs/HistoryRowDelegate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

HistoryViewController::HistoryViewController(const TabEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , environment_(environment)
    , searchField_(new QLineEdit)
    , clearButton_(new QPushButton(StringTable::text(QStringLiteral("clear_history"))))
    , listView_(new QListView)
    , rows_(new HistoryListModel(this))
    , emptyState_(new QWidget)
    , noHistoryTitle_(new QLabel(StringTable::text(QStringLiteral("no_recent_calls"))))
    , noHistoryMessageField_(new QLabel(StringTable::text(QStringLiteral("no_history"))))
{
    setObjectName(QStringLiteral("HistoryViewController"));
    setAutoFillBackground(true);
    setPalette(ReadableText::withReadablePlaceholder(QPalette(Qt::white)));

    searchField_->setPlaceholderText(StringTable::text(QStringLiteral("type_name_calltime_and_calltype")));
    searchField_->setAccessibleName(searchField_->placeholderText());
    searchField_->setFrame(false);
    SearchField::enableClearButton(searchField_);
    connect(searchField_, &QLineEdit::textChanged, this, &HistoryViewController::refreshHistoryList);
    clearButton_->setAccessibleName(clearButton_->text());
    connect(clearButton_, &QPushButton::clicked, this, &HistoryViewController::clearHistory);

    listView_->setObjectName(QStringLiteral("callHistroyTableView"));
    listView_->setAccessibleName(StringTable::text(QStringLiteral("accessible_history_list")));
    listView_->setModel(rows_);
    listView_->setItemDelegate(new HistoryRowDelegate(this));
    listView_->setFrameShape(QFrame::NoFrame);
    listView_->setSelectionMode(QAbstractItemView::NoSelection);
    listView_->setUniformItemSizes(true);
    listView_->installEventFilter(this);
    connect(listView_, &QListView::clicked, this, [this](const QModelIndex &index) { didSelectTableRow(index.row()); });

    QFont titleFont = noHistoryTitle_->font();
    titleFont.setPixelSize(18);
    noHistoryTitle_->setFont(titleFont);
    for (QLabel *label : {noHistoryTitle_, noHistoryMessageField_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAccessibleName(label->text());
    }
    auto *empty = new QVBoxLayout(emptyState_);
    empty->addStretch();
    empty->addWidget(noHistoryTitle_);
    empty->addWidget(noHistoryMessageField_);
    empty->addStretch();

    auto *search = new QHBoxLayout;
    search->addWidget(searchField_, 1);
    search->addWidget(clearButton_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(search);
    layout->addWidget(listView_, 1);
    layout->addWidget(emptyState_, 1);

    NotificationCenter::defaultCenter().addObserver(this, kUpdateHistoryNotification, [this](const Notification &) {
        refreshHistoryList();
        hideOrShowTableView();
    });
    hideOrShowTableView();
    refreshHistoryList();
}

void HistoryViewController::refreshHistoryList()
{
    rows_->setEntries(environment_.contacts.getSavedContactsForSearchString(searchField_->text()));
}

void HistoryViewController::hideOrShowTableView()
{
    const bool empty = environment_.contacts.getSavedContacts().isEmpty();
    listView_->setVisible(!empty);
    searchField_->setVisible(!empty);
    clearButton_->setVisible(!empty);
    emptyState_->setVisible(empty);
}

void HistoryViewController::didSelectTableRow(int row)
{
    const UserPtr call = rows_->entry(row);
    if (!call)
        return;
    environment_.placeCall(call->extension, call);
}

void HistoryViewController::clearHistory()
{
    environment_.contacts.clearAllSavedContacts();
    refreshHistoryList();
    hideOrShowTableView();
}

void HistoryViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    hideOrShowTableView();
    searchField_->clear();
    refreshHistoryList();
}

bool HistoryViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            didSelectTableRow(listView_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "ui/tabs/ContactsViewController.h"

#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "services/PhoneLabels.h"
#include "ui/controls/ReadableText.h"
#include "ui/controls/SearchField.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowDelegate.h"
#include "ui/tabs/MRXCustomContactTableViewCell.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QColor kDefaultThemeColor(21, 150, 241);

QColor orDefault(const QColor &colour)
{
    return colour.isValid() ? colour : kDefaultThemeColor;
}

bool matchesNameOrEmail(const User &contact, const QString &text)
{
    return contact.displayName.contains(text, Qt::CaseInsensitive)
        || contact.userEmail.contains(text, Qt::CaseInsensitive);
}

} // namespace

ContactsViewController::ContactsViewController(const TabEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , environment_(environment)
    , searchField_(new QLineEdit)
    , searchFieldBottomHorizontalLine_(new QWidget)
    , listView_(new PressableListView)
    , rows_(new ContactListModel(this))
    , rowDelegate_(new ContactRowDelegate(this))
    , noContactsSubTitleLabel_(new QLabel)
    , rowAnimation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ContactsViewController"));
    setAutoFillBackground(true);
    setPalette(ReadableText::withReadablePlaceholder(QPalette(Qt::white)));

    auto *buttons = new QHBoxLayout;
    const std::pair<int, const char *> filters[] = {{MRXContactsManager::FavoriteContacts, "favorites"},
                                                    {MRXContactsManager::ServerContacts, "corporate"},
                                                    {MRXContactsManager::AllContacts, "all"}};
    for (const auto &[type, key] : filters) {
        auto *button = new QPushButton(StringTable::text(QLatin1String(key)));
        button->setAccessibleName(button->text());
        button->setCheckable(true);
        // One filter at a time: radio buttons to a screen reader.
        button->setAutoExclusive(true);
        connect(button, &QPushButton::clicked, this, [this, type = type] { didChangeContactsType(type); });
        buttons->addWidget(button);
        filterButtons_[type] = button;
    }

    searchField_->setPlaceholderText(StringTable::text(QStringLiteral("type_contact_name_or_email")));
    searchField_->setAccessibleName(searchField_->placeholderText());
    searchField_->setFrame(false);
    SearchField::enableClearButton(searchField_);
    connect(searchField_, &QLineEdit::textEdited, this, [this](const QString &text) {
        collapseExpandedRow();
        resetRows();
        processSearchedText(text);
    });
    searchFieldBottomHorizontalLine_->setFixedHeight(1);
    searchFieldBottomHorizontalLine_->setStyleSheet(QStringLiteral("background: rgb(239, 239, 239);"));

    listView_->setObjectName(QStringLiteral("contactsTableView"));
    listView_->setAccessibleName(StringTable::text(QStringLiteral("accessible_contacts_list")));
    listView_->setModel(rows_);
    listView_->setItemDelegate(rowDelegate_);
    listView_->setFrameShape(QFrame::NoFrame);
    listView_->setSpacing(0);
    listView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listView_->setLayoutMode(QListView::Batched);
    listView_->setBatchSize(200);
    listView_->installEventFilter(this);
    connect(listView_, &QListView::clicked, this, &ContactsViewController::rowClicked);
    // A screen reader's action on a row expands or collapses it as a click does.
    connect(listView_, &PressableListView::rowPressedByAction, this, &ContactsViewController::didSelectRow);
    connect(rowDelegate_, &ContactRowDelegate::favoriteClicked, this, [this](const QModelIndex &index) {
        if (const UserPtr user = rows_->contact(index.row()))
            didChangeFavoriteState(!user->isFavorite, user);
    });

    rowAnimation_->setEasingCurve(QEasingCurve::InOutCubic);

    noContactsSubTitleLabel_->setAlignment(Qt::AlignCenter);
    noContactsSubTitleLabel_->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(searchField_);
    layout->addWidget(searchFieldBottomHorizontalLine_);
    layout->addWidget(listView_, 1);
    layout->addWidget(noContactsSubTitleLabel_, 1);

    NotificationCenter::defaultCenter().addObserver(this, MRXContactsManager::kDidUpdateLocalContactsNotification,
                                                    [this](const Notification &) { contactsDidUpdate(); });
    updateContactsListForDisplay();
}

MRXCustomContactTableViewCell *ContactsViewController::expandedCell() const
{
    return expandedCell_;
}

void ContactsViewController::updateContactsListForDisplay()
{
    rows_->setContacts({});
    filterContactsForType(MRXContactsManager::AllContacts);
}

void ContactsViewController::filterContactsForType(int type)
{
    contactTypeSelected_ = type;
    colourFilterButtons();
    searchField_->clear();
    typeContacts_ = environment_.contacts.getContactsForType(type);
    rowDelegate_->setListType(type);
    rows_->setContacts(typeContacts_);
    setUpView();
}

void ContactsViewController::processSearchedText(const QString &text)
{
    if (text.isEmpty()) {
        rows_->setContacts(typeContacts_);
        setUpView();
        return;
    }
    QList<UserPtr> matches;
    for (const UserPtr &contact : std::as_const(typeContacts_))
        if (matchesNameOrEmail(*contact, text))
            matches << contact;
    const bool none = matches.isEmpty();
    rows_->setContacts(std::move(matches));
    // A search that finds nothing says so under the empty list; the field stays.
    noContactsSubTitleLabel_->setVisible(none);
    noContactsSubTitleLabel_->setText(none ? StringTable::text(QStringLiteral("no_matching_contacts")) : QString());
    noContactsSubTitleLabel_->setAccessibleName(noContactsSubTitleLabel_->text());
}

void ContactsViewController::colourFilterButtons()
{
    if (!filterButtons_.count(contactTypeSelected_))
        return;
    const AppManager &app = environment_.appManager;
    const QColor theme = orDefault(app.appThemeColor());
    const QColor filter = orDefault(app.appContactFilterColor());
    for (const auto &[type, button] : filterButtons_) {
        const bool selected = type == contactTypeSelected_;
        button->setChecked(selected);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 3px; padding: 4px; }")
                .arg(selected ? theme.name() : QStringLiteral("white"),
                     selected ? QStringLiteral("white") : filter.name()));
    }
}

void ContactsViewController::setUpView()
{
    const bool hasRows = rows_->rowCount() > 0;
    searchField_->setVisible(hasRows);
    searchFieldBottomHorizontalLine_->setVisible(hasRows);
    listView_->setVisible(hasRows);
    noContactsSubTitleLabel_->setVisible(!hasRows);
    static const std::map<int, QString> messages = {
        {MRXContactsManager::FavoriteContacts, QStringLiteral("make_a_contact_favourite")},
        {MRXContactsManager::AllContacts, QStringLiteral("you_have_no_contacts")},
        {MRXContactsManager::ServerContacts, QStringLiteral("please_sign_in_to_see_contacts")},
    };
    const auto message = messages.find(contactTypeSelected_);
    noContactsSubTitleLabel_->setText(message == messages.end() ? QString() : StringTable::text(message->second));
    noContactsSubTitleLabel_->setAccessibleName(noContactsSubTitleLabel_->text());
}

void ContactsViewController::resetRows()
{
    selectedRow_ = -1;
    lastSelectedRow_ = -1;
}

void ContactsViewController::collapseExpandedRow()
{
    rowAnimation_->stop();
    removeExpandedCell();
    rows_->setTallRow(-1, ContactListModel::kCollapsedHeight);
    rowDelegate_->rowHeightChanged(rows_->index(0));
}

void ContactsViewController::didChangeContactsType(int type)
{
    collapseExpandedRow();
    resetRows();
    filterContactsForType(type);
}

void ContactsViewController::contactsDidUpdate()
{
    // Collapse first: the expanded index may now belong to another contact.
    collapseExpandedRow();
    resetRows();
    filterContactsForType(contactTypeSelected_);
}

void ContactsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    collapseExpandedRow();
    resetRows();
    filterContactsForType(contactTypeSelected_);
}

void ContactsViewController::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (listView_->isVisible())
        listView_->setFocus(event->reason());
    else if (filterButtons_.count(contactTypeSelected_))
        filterButtons_.at(contactTypeSelected_)->setFocus(event->reason());
}

void ContactsViewController::rowClicked(const QModelIndex &index)
{
    if (rowDelegate_->takeStarClick())
        return;
    didSelectRow(index.row());
}

void ContactsViewController::didSelectRow(int row)
{
    selectedRow_ = row;
    if (rows_->isValidRow(lastSelectedRow_)) {
        removeExpandedCell();
        animateRowHeight(lastSelectedRow_, ContactListModel::kCollapsedHeight);
        if (lastSelectedRow_ == selectedRow_) {
            resetRows();
            return;
        }
    }
    if (rows_->isValidRow(selectedRow_)) {
        const UserPtr contact = rows_->contact(selectedRow_);
        if (contact->xtraPredefined) {
            resetRows();
            environment_.placeCall(PhoneLabels::firstNumberOf(*contact), contact);
            return;
        }
        expandRow(selectedRow_);
    }
    lastSelectedRow_ = selectedRow_;
}

void ContactsViewController::expandRow(int row)
{
    // Made at once, to know the height its content takes; shown once the row has grown.
    QPointer<MRXCustomContactTableViewCell> cell = makeExpandedCell(row);
    animateRowHeight(row, std::max(ContactListModel::kExpandedHeight, cell->sizeHint().height()));
    listView_->scrollTo(rows_->index(row));
    const auto show = [this, row, cell] {
        if (!cell)
            return;
        if (selectedRow_ == row && rows_->contact(row) == cell->user() && !expandedCell_)
            showExpandedCell(cell, row);
        else
            cell->deleteLater();
    };
    if (environment_.expansionDelay.count() <= 0)
        show();
    else
        QTimer::singleShot(environment_.expansionDelay, this, show);
}

MRXCustomContactTableViewCell *ContactsViewController::makeExpandedCell(int row)
{
    auto *cell
        = new MRXCustomContactTableViewCell(environment_.rootScreen, environment_.openUrl, listView_->viewport());
    cell->hide();
    cell->setUser(rows_->contact(row), contactTypeSelected_);
    connect(cell, &MRXCustomContactTableViewCell::didInitiateCallToNumber, this,
            &ContactsViewController::didInitiateCallToNumber);
    connect(cell, &MRXCustomContactTableViewCell::didChangeFavoriteStateTo, this,
            &ContactsViewController::didChangeFavoriteState);
    return cell;
}

void ContactsViewController::showExpandedCell(MRXCustomContactTableViewCell *cell, int row)
{
    expandedIndex_ = rows_->index(row);
    // Sized to its row before it shows, so it never takes its own preferred width, which a long
    // name or number would make wider than the list.
    cell->setGeometry(listView_->visualRect(expandedIndex_));
    listView_->setIndexWidget(expandedIndex_, cell);
    cell->show();
    expandedCell_ = cell;
}

void ContactsViewController::removeExpandedCell()
{
    // Hidden at once: the list only deletes it later, and it must not be seen over the rows meanwhile.
    if (expandedCell_) {
        expandedCell_->hide();
        if (expandedIndex_.isValid())
            listView_->setIndexWidget(expandedIndex_, nullptr);
        else
            expandedCell_->deleteLater();
    }
    expandedCell_ = nullptr;
    expandedIndex_ = QPersistentModelIndex();
}

void ContactsViewController::animateRowHeight(int row, int targetHeight)
{
    rowAnimation_->stop();
    rowAnimation_->disconnect(this);
    const int start = rows_->heightOfRow(row);
    const auto apply = [this, row](int height) {
        rows_->setTallRow(height == ContactListModel::kCollapsedHeight ? -1 : row, height);
        rowDelegate_->rowHeightChanged(rows_->index(row));
    };
    if (environment_.rowAnimation.count() <= 0 || start == targetHeight) {
        apply(targetHeight);
        return;
    }
    rowAnimation_->setDuration(static_cast<int>(environment_.rowAnimation.count()));
    rowAnimation_->setStartValue(start);
    rowAnimation_->setEndValue(targetHeight);
    connect(rowAnimation_, &QVariantAnimation::valueChanged, this, [this, row](const QVariant &value) {
        rows_->setTallRow(row, value.toInt());
        rowDelegate_->rowHeightChanged(rows_->index(row));
    });
    connect(rowAnimation_, &QVariantAnimation::finished, this, [apply, targetHeight] { apply(targetHeight); });
    rowAnimation_->start();
}

void ContactsViewController::callFirstNumberOfRow(int row)
{
    if (const UserPtr contact = rows_->contact(row))
        environment_.placeCall(PhoneLabels::firstNumberOf(*contact), contact);
}

void ContactsViewController::didInitiateCallToNumber(const QString &number)
{
    if (const UserPtr contact = rows_->contact(selectedRow_))
        environment_.placeCall(number, contact);
}

void ContactsViewController::didChangeFavoriteState(bool favorite, const UserPtr &user)
{
    environment_.contacts.makeFavorite(favorite, user);
    if (!favorite && contactTypeSelected_ == MRXContactsManager::FavoriteContacts) {
        collapseExpandedRow();
        resetRows();
        filterContactsForType(MRXContactsManager::FavoriteContacts);
        return;
    }
    listView_->viewport()->update();
}

bool ContactsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = listView_->currentIndex().row();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            callFirstNumberOfRow(row);
            return true;
        }
        if (key == Qt::Key_Space) {
            didSelectRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "ui/tabs/MRXContactSelectViewController.h"

#include "base/Log.h"
#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "ui/controls/ReadableText.h"
#include "ui/controls/SearchField.h"
#include "ui/tabs/ContactPickerModel.h"
#include "ui/tabs/MRXContactDetailViewController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

MRXContactSelectViewController::MRXContactSelectViewController(MRXContactsManager *contacts, QWidget *parent)
    : QWidget(parent)
    , contacts_(contacts)
    , contactViewTitle_(new QLabel)
    , backButton_(new QPushButton(StringTable::text(QStringLiteral("back"))))
    , searchField_(new QLineEdit)
    , listView_(new PressableListView)
    , rows_(new ContactPickerModel(this))
{
    setObjectName(QStringLiteral("MRXContactSelectView"));
    setAutoFillBackground(true);
    setPalette(ReadableText::withReadablePlaceholder(QPalette(Qt::white)));
    backButton_->setAccessibleName(backButton_->text());
    connect(backButton_, &QPushButton::clicked, this, &QWidget::deleteLater);

    searchField_->setPlaceholderText(StringTable::text(QStringLiteral("type_contact_name_or_phone_number")));
    searchField_->setAccessibleName(searchField_->placeholderText());
    SearchField::enableClearButton(searchField_);
    connect(searchField_, &QLineEdit::textChanged, this, &MRXContactSelectViewController::processSearchedText);

    listView_->setAccessibleName(StringTable::text(QStringLiteral("accessible_contacts_list")));
    listView_->setModel(rows_);
    listView_->setUniformItemSizes(true);
    listView_->setFrameShape(QFrame::NoFrame);
    listView_->installEventFilter(this);
    connect(listView_, &QListView::clicked, this, [this](const QModelIndex &index) { openDetailForRow(index.row()); });
    connect(listView_, &PressableListView::rowPressedByAction, this, &MRXContactSelectViewController::openDetailForRow);

    auto *header = new QHBoxLayout;
    header->addWidget(backButton_);
    header->addWidget(contactViewTitle_, 1, Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(searchField_);
    layout->addWidget(listView_, 1);
    processSearchedText({});
}

void MRXContactSelectViewController::setContactSelectViewType(int type)
{
    if (type != TransferView)
        return;
    contactViewType_ = type;
    contactViewTitle_->setText(StringTable::text(QStringLiteral("transfer")));
}

void MRXContactSelectViewController::processSearchedText(const QString &text)
{
    rows_->search(contacts_ ? contacts_->getContactsForType(MRXContactsManager::AllContacts) : QList<UserPtr>(), text);
}

void MRXContactSelectViewController::openDetailForRow(int row)
{
    const UserPtr contact = rows_->contact(row);
    if (!contact)
        return;
    APP_LOG_INFO(
        QStringLiteral("selected user name: %1, extension : %2").arg(contact->displayName, contact->extension));
    delete contactDetailVC_;
    contactDetailVC_ = new MRXContactDetailViewController(contact, contactViewType_, this);
    contactDetailVC_->setGeometry(rect());
    contactDetailVC_->show();
    contactDetailVC_->raise();
    contactDetailVC_->setFocus();
}

void MRXContactSelectViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (contactDetailVC_)
        contactDetailVC_->setGeometry(rect());
}

bool MRXContactSelectViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openDetailForRow(listView_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

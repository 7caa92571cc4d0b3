#include "ui/tabs/MRXContactDetailViewController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/StringTable.h"
#include "services/PhoneLabels.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ReadableText.h"
#include "ui/tabs/ContactRowPainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MRXContactDetailViewController::MRXContactDetailViewController(const UserPtr &contact, int contactViewType,
                                                               QWidget *parent)
    : QWidget(parent)
    , currentUser_(contact ? contact : std::make_shared<User>())
    , backButton_(new QPushButton(StringTable::text(QStringLiteral("back"))))
    , displayName_(new ElidedLabel)
    , lastName_(new ElidedLabel)
{
    setObjectName(QStringLiteral("MRXContactSelectViewController"));
    setAutoFillBackground(true);
    setPalette(ReadableText::withReadablePlaceholder(QPalette(Qt::white)));
    backButton_->setAccessibleName(backButton_->text());
    connect(backButton_, &QPushButton::clicked, this, &QWidget::deleteLater);

    auto *title = new QLabel(contactViewType == 1 ? StringTable::text(QStringLiteral("transfer")) : QString());
    const User &user = *currentUser_;
    if (!user.firstName.isEmpty() && !user.lastName.isEmpty()) {
        displayName_->setText(user.firstName);
        lastName_->setText(user.lastName);
    } else {
        displayName_->setText(!user.firstName.isEmpty() ? user.firstName : user.displayName);
    }
    lastName_->setVisible(!lastName_->text().isEmpty());
    QFont nameFont = displayName_->font();
    nameFont.setPixelSize(18);
    displayName_->setFont(nameFont);
    lastName_->setFont(nameFont);

    auto *avatar = new QLabel;
    avatar->setPixmap(ContactRowPainter::roundPixmap(
        user.contactSourceType == User::SourceAddressBook ? user.avatarImage : user.getBiggerAvatarImageForCall(), 64));
    avatar->setAccessibleName(StringTable::text(QStringLiteral("accessible_user_picture")));

    auto *header = new QHBoxLayout;
    header->addWidget(backButton_);
    header->addWidget(title, 1, Qt::AlignCenter);
    auto *names = new QVBoxLayout;
    names->addWidget(displayName_);
    names->addWidget(lastName_);
    auto *person = new QHBoxLayout;
    person->addWidget(avatar);
    person->addLayout(names, 1);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    const QList<PhoneLabels::LabelledNumber> numbers = PhoneLabels::orderedNumbers(user.allContacts);
    if (numbers.isEmpty())
        addRow(rows, PhoneLabels::kWork, displayName_->text());
    for (const auto &[label, number] : numbers)
        addRow(rows, label, number);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(person);
    layout->addLayout(rows);
    layout->addStretch();
}

void MRXContactDetailViewController::addRow(QVBoxLayout *rows, const QString &label, const QString &number)
{
    auto *row = new QWidget;
    row->setFixedHeight(kRowHeight);
    auto *word = new ElidedLabel(PhoneLabels::displayWord(label));
    auto *button = new ElidedButton(number);
    button->setFlat(true);
    button->setAccessibleName(StringTable::text(QStringLiteral("accessible_transfer_to")) + QLatin1Char(' ')
                              + PhoneLabels::displayWord(label) + QLatin1Char(' ') + number);
    connect(button, &QPushButton::clicked, this, [this, number] { didSelectContactWithPhoneNumber(number); });
    auto *line = new QHBoxLayout(row);
    line->addWidget(word);
    line->addWidget(button, 1, Qt::AlignLeft);
    rows->addWidget(row);
    numberButtons_ << button;
    rowLabels_ << word->text();
}

void MRXContactDetailViewController::didSelectContactWithPhoneNumber(const QString &number)
{
    APP_LOG_INFO(QStringLiteral("Selected contact :%1,").arg(number));
    NotificationCenter::defaultCenter().post(kContactDidSelectNotification, number);
}

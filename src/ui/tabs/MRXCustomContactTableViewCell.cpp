#include "ui/tabs/MRXCustomContactTableViewCell.h"

#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "services/MRXContactsManager.h"
#include "services/PhoneLabels.h"
#include "signin/MRXRootScreen.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/OutsideText.h"
#include "ui/tabs/ContactRowPainter.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarSize = 40;

// A source tag as the collapsed row draws it: white on its colour, at a size that reads.
QLabel *makeTag(const QString &text, const QColor &fill)
{
    const ContactRowPainter::RowText look = ContactRowPainter::tag(QRect(), text, fill);
    auto *tag = new QLabel(look.text);
    tag->setFont(look.font);
    tag->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 5px;").arg(look.fill.name()));
    return tag;
}

ElidedButton *makeLinkButton()
{
    auto *button = new ElidedButton;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MRXCustomContactTableViewCell::MRXCustomContactTableViewCell(MRXRootScreen &rootScreen,
                                                             std::function<void(const QUrl &)> openUrl, QWidget *parent)
    : QWidget(parent)
    , nameLabel_(new ElidedLabel)
    , emailButton_(makeLinkButton())
    , favoriteButton_(new QToolButton)
    , corporateLabel_(makeTag(StringTable::text(QStringLiteral("contact_corporate")), Qt::gray))
    , personalContactLabel_(
          makeTag(StringTable::text(QStringLiteral("contact_address_book")), ContactRowPainter::kAddressBookTagColor))
    , rootScreen_(rootScreen)
    , openUrl_(std::move(openUrl))
{
    setObjectName(QStringLiteral("cellView"));
    setAutoFillBackground(false);
    nameLabel_->setFont(ContactRowPainter::nameFont(true));
    favoriteButton_->setAutoRaise(true);
    favoriteButton_->setAccessibleName(StringTable::text(QStringLiteral("accessible_favorite")));
    favoriteButton_->setCheckable(true);
    connect(favoriteButton_, &QToolButton::clicked, this, &MRXCustomContactTableViewCell::favoriteSelected);

    auto *numbers = new QGridLayout;
    numbers->setContentsMargins(0, 4, 0, 0);
    numbers->setVerticalSpacing(2);
    numbers->setHorizontalSpacing(8); // the link buttons have no padding of their own
    for (int slot = 0; slot < kNumberSlots; ++slot) {
        numberLabels_[slot] = new ElidedLabel;
        numberButtons_[slot] = makeLinkButton();
        numberButtons_[slot]->installEventFilter(this);
        connect(numberButtons_[slot], &QPushButton::clicked, this,
                [this, slot] { emit didInitiateCallToNumber(numberButtons_[slot]->title()); });
        numbers->addWidget(numberLabels_[slot], slot, 0);
        numbers->addWidget(numberButtons_[slot], slot, 1);
    }
    auto *emailLabel = new QLabel(PhoneLabels::displayWord(PhoneLabels::kEmail));
    emailButton_->installEventFilter(this);
    setLinkColor(emailButton_, false);
    connect(emailButton_, &QPushButton::clicked, this, &MRXCustomContactTableViewCell::emailButtonPressed);
    numbers->addWidget(emailLabel, kNumberSlots, 0);
    numbers->addWidget(emailButton_, kNumberSlots, 1);
    numbers->setColumnStretch(1, 1);

    auto *details = new QVBoxLayout;
    details->setSpacing(0);
    details->addWidget(nameLabel_);
    details->addLayout(numbers);
    details->addStretch();

    auto *side = new QVBoxLayout;
    side->addWidget(favoriteButton_, 0, Qt::AlignRight);
    side->addWidget(corporateLabel_, 0, Qt::AlignRight);
    side->addWidget(personalContactLabel_, 0, Qt::AlignRight);
    side->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + kAvatarSize + 12, 10, 12, 6);
    row->addLayout(details, 1);
    row->addLayout(side);
}

void MRXCustomContactTableViewCell::setUser(const UserPtr &user, int listType)
{
    user_ = user;
    if (!user)
        return;
    nameLabel_->setText(user->displayName);
    setAccessibleName(user->displayName);
    corporateLabel_->setVisible(user->xtraPredefined);
    favoriteButton_->setVisible(!user->xtraPredefined);
    setFavoriteState(user->xtraPredefined || user->isFavorite);
    personalContactLabel_->setVisible(listType != MRXContactsManager::ServerContacts
                                      && user->contactSourceType == User::SourceAddressBook);

    const QList<PhoneLabels::LabelledNumber> numbers = PhoneLabels::orderedNumbers(user->allContacts);
    QStringList usedLabels;
    for (const auto &[label, number] : numbers)
        usedLabels << label;
    for (int slot = 0; slot < kNumberSlots; ++slot) {
        if (slot < numbers.size()) {
            showSlot(slot, numbers.at(slot).first, numbers.at(slot).second, true);
            continue;
        }
        const QString placeholder = PhoneLabels::firstUnusedLabel(usedLabels);
        usedLabels << placeholder;
        showSlot(slot, placeholder, kPlaceholder, false);
    }
    const bool hasEmail = !user->userEmail.isEmpty();
    emailButton_->setTitle(hasEmail ? OutsideText::addressWithPartsIsolated(user->userEmail) : kPlaceholder);
    emailButton_->setEnabled(hasEmail);
    emailButton_->setAccessibleName(StringTable::text(QStringLiteral("accessible_send_mail")) + QLatin1Char(' ')
                                    + emailButton_->title());
    update();
}

void MRXCustomContactTableViewCell::showSlot(int slot, const QString &label, const QString &number, bool enabled)
{
    numberLabels_[slot]->setText(PhoneLabels::displayWord(label));
    numberButtons_[slot]->setTitle(number);
    numberButtons_[slot]->setEnabled(enabled);
    numberButtons_[slot]->setAccessibleName(StringTable::text(QStringLiteral("accessible_call")) + QLatin1Char(' ')
                                            + PhoneLabels::displayWord(label) + QLatin1Char(' ') + number);
    setLinkColor(numberButtons_[slot], false);
}

void MRXCustomContactTableViewCell::setFavoriteState(bool favorite)
{
    favoriteButton_->setChecked(favorite);
    favoriteButton_->setText(favorite ? QStringLiteral("★") : QStringLiteral("☆"));
}

void MRXCustomContactTableViewCell::favoriteSelected()
{
    if (!user_ || user_->xtraPredefined)
        return;
    const bool favorite = favoriteButton_->text() != QStringLiteral("★");
    setFavoriteState(favorite);
    emit didChangeFavoriteStateTo(favorite, user_);
}

void MRXCustomContactTableViewCell::emailButtonPressed()
{
    const QString address = user_ ? user_->userEmail : QString();
    if (StringUtilities::isValidEmail(address)) {
        openUrl_(QUrl(QStringLiteral("mailto:") + address));
        return;
    }
    rootScreen_.showToastWithMessage(StringTable::text(QStringLiteral("invalid_email_address")), false,
                                     MRXRootScreen::ToastPlain, 0);
}

void MRXCustomContactTableViewCell::setLinkColor(QPushButton *button, bool hovered)
{
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: none; color: %1; }")
            .arg(hovered ? ContactRowPainter::kLinkHoverColor.name() : QStringLiteral("rgba(0, 0, 0, 178)")));
}

bool MRXCustomContactTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        if (auto *button = qobject_cast<QPushButton *>(watched))
            setLinkColor(button, event->type() == QEvent::Enter);
    return QWidget::eventFilter(watched, event);
}

void MRXCustomContactTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), Qt::white);
    painter.fillRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), ContactRowPainter::kExpandedFill);
    painter.setPen(ContactRowPainter::kBorderColor);
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    if (user_)
        ContactRowPainter::drawAvatar(painter, QRect(12, (height() - kAvatarSize) / 2, kAvatarSize, kAvatarSize),
                                      *user_);
}

#include "ui/tabs/ContactRowDelegate.h"

#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kAvatarSize = 40;
constexpr int kMargin = 12;
constexpr int kStarSize = 24;

const ContactListModel *rowsOf(const QModelIndex &index)
{
    return qobject_cast<const ContactListModel *>(index.model());
}

} // namespace

ContactRowDelegate::ContactRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect ContactRowDelegate::starRect(const QRect &rowRect)
{
    return {rowRect.right() - kMargin - kStarSize, rowRect.top() + (ContactListModel::kCollapsedHeight - kStarSize) / 2,
            kStarSize, kStarSize};
}

QList<ContactRowPainter::RowText> ContactRowDelegate::texts(const QRect &row, const QModelIndex &index) const
{
    const ContactListModel *rows = rowsOf(index);
    const UserPtr user = rows ? rows->contact(index.row()) : nullptr;
    if (!user)
        return {};
    const int top = row.top() + (ContactListModel::kCollapsedHeight - kAvatarSize) / 2;
    const int textLeft = row.left() + kMargin * 2 + kAvatarSize;
    const QRect star = starRect(row);

    QList<ContactRowPainter::RowText> texts;
    const QRect tags(star.left() - 90, top, 86, kAvatarSize);
    if (user->xtraPredefined)
        texts << ContactRowPainter::tag(tags, StringTable::text(QStringLiteral("contact_corporate")), Qt::gray);
    else if (listType_ != MRXContactsManager::ServerContacts && user->contactSourceType == User::SourceAddressBook)
        texts << ContactRowPainter::tag(tags, StringTable::text(QStringLiteral("contact_address_book")),
                                        ContactRowPainter::kAddressBookTagColor);
    // The name and the extension end before the tag, however wide the desktop's font makes it.
    const int textRight = texts.isEmpty() ? tags.left() : std::min(tags.left(), texts.first().box.left() - 6);
    const QRect text(textLeft, top, textRight - textLeft, kAvatarSize);
    texts << ContactRowPainter::RowText{user->displayName,
                                        text,
                                        Qt::AlignLeft | Qt::AlignTop,
                                        ContactRowPainter::nameFont(false),
                                        ContactRowPainter::nameColor(false),
                                        {},
                                        true};
    texts << ContactRowPainter::RowText{user->extension,
                                        text,
                                        Qt::AlignLeft | Qt::AlignBottom,
                                        ContactRowPainter::secondaryFont(),
                                        ContactRowPainter::secondaryTextColor(),
                                        {},
                                        true};
    return texts;
}

void ContactRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ContactListModel *rows = rowsOf(index);
    const UserPtr user = rows ? rows->contact(index.row()) : nullptr;
    if (!user)
        return;
    const QRect row = option.rect;
    const bool expanded = row.height() != ContactListModel::kCollapsedHeight;
    painter->save();
    if (expanded)
        painter->fillRect(QRectF(row).adjusted(2.5, 2.5, -2.5, -2.5), ContactRowPainter::kExpandedFill);
    else
        painter->fillRect(row, Qt::white);
    if (option.state & QStyle::State_HasFocus)
        painter->fillRect(row, option.palette.highlight().color().lighter(190));
    painter->setPen(ContactRowPainter::kBorderColor);
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    const int top = row.top() + (ContactListModel::kCollapsedHeight - kAvatarSize) / 2;
    ContactRowPainter::drawAvatar(*painter, QRect(row.left() + kMargin, top, kAvatarSize, kAvatarSize), *user);
    for (const ContactRowPainter::RowText &text : texts(row, index))
        ContactRowPainter::draw(*painter, text);
    if (!user->xtraPredefined) {
        const QRect star = starRect(row);
        painter->setFont(QFont(painter->font().family(), 16));
        painter->setPen(user->isFavorite ? QColor(245, 166, 35) : QColor(180, 180, 180));
        painter->drawText(star, Qt::AlignCenter, user->isFavorite ? QStringLiteral("★") : QStringLiteral("☆"));
    }
    painter->restore();
}

QSize ContactRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const ContactListModel *rows = rowsOf(index);
    return {0, rows ? rows->heightOfRow(index.row()) : ContactListModel::kCollapsedHeight};
}

bool ContactRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const ContactListModel *rows = rowsOf(index);
        const UserPtr user = rows ? rows->contact(index.row()) : nullptr;
        if (user && !user->xtraPredefined && starRect(option.rect).contains(mouse->position().toPoint())) {
            starClicked_ = true;
            emit favoriteClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

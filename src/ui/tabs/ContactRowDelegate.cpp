#include "ui/tabs/ContactRowDelegate.h"

#include "base/StringTable.h"
#include "services/MRXContactsManager.h"
#include "ui/controls/OutsideText.h"
#include "ui/tabs/ContactListModel.h"
#include "ui/tabs/ContactRowPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kAvatarSize = 40;
constexpr int kMargin = 12;
constexpr int kStarSize = 24;

const ContactListModel *rowsOf(const QModelIndex &index)
{
    return qobject_cast<const ContactListModel *>(index.model());
}

void drawTag(QPainter &painter, const QRect &rightEdge, const QString &text, const QColor &fill)
{
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QString padded = QLatin1Char(' ') + text + QLatin1Char(' ');
    const int width = painter.fontMetrics().horizontalAdvance(padded) + 4;
    const QRect tag(rightEdge.right() - width, rightEdge.center().y() - 8, width, 16);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tag, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(tag, Qt::AlignCenter, padded);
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

    const int textLeft = row.left() + kMargin * 2 + kAvatarSize;
    const QRect star = starRect(row);
    const QRect text(textLeft, top, star.left() - textLeft - 90, kAvatarSize);
    painter->setFont(ContactRowPainter::nameFont(false));
    painter->setPen(ContactRowPainter::nameColor(false));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                      OutsideText::elided(painter->fontMetrics(), user->displayName, text.width()));
    QFont small = painter->font();
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(ContactRowPainter::secondaryTextColor());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                      OutsideText::elided(painter->fontMetrics(), user->extension, text.width()));

    const QRect tags(star.left() - 90, top, 86, kAvatarSize);
    if (user->xtraPredefined) {
        drawTag(*painter, tags, StringTable::text(QStringLiteral("contact_corporate")), Qt::gray);
    } else {
        painter->setFont(QFont(painter->font().family(), 16));
        painter->setPen(user->isFavorite ? QColor(245, 166, 35) : QColor(180, 180, 180));
        painter->drawText(star, Qt::AlignCenter, user->isFavorite ? QStringLiteral("★") : QStringLiteral("☆"));
        if (listType_ != MRXContactsManager::ServerContacts && user->contactSourceType == User::SourceAddressBook)
            drawTag(*painter, tags, StringTable::text(QStringLiteral("contact_address_book")), QColor(21, 150, 241));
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

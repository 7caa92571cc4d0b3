#include "ui/tabs/HistoryRowDelegate.h"

#include "ui/tabs/ContactRowPainter.h"
#include "ui/tabs/HistoryListModel.h"

#include <QPainter>

namespace {

constexpr int kAvatarSize = 40;
constexpr int kMargin = 12;

QString arrowFor(const QString &callType)
{
    if (callType == QLatin1String("outgoing"))
        return QStringLiteral("↗");
    return QStringLiteral("↙");
}

} // namespace

QList<ContactRowPainter::RowText> HistoryRowDelegate::texts(const QRect &row, const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const HistoryListModel *>(index.model());
    const UserPtr call = rows ? rows->entry(index.row()) : nullptr;
    if (!call)
        return {};
    const int top = row.top() + (row.height() - kAvatarSize) / 2;
    const int textLeft = row.left() + kMargin * 2 + kAvatarSize;
    const QRect when(row.right() - kMargin - 90, top, 90, kAvatarSize);
    const QRect text(textLeft, top, when.left() - textLeft - 8, kAvatarSize);
    const QFont small = ContactRowPainter::secondaryFont();
    const QString type = arrowFor(call->callType) + QLatin1Char(' ') + HistoryListModel::callTypeText(call->callType);
    const int typeWidth = QFontMetrics(small).horizontalAdvance(type + QStringLiteral("  "));
    const QColor secondary = ContactRowPainter::secondaryTextColor();
    using Text = ContactRowPainter::RowText;
    return {
        Text{call->displayName,
             text,
             Qt::AlignLeft | Qt::AlignTop,
             ContactRowPainter::nameFont(false),
             ContactRowPainter::nameColor(false),
             {},
             true},
        Text{type,
             text,
             Qt::AlignLeft | Qt::AlignBottom,
             small,
             HistoryListModel::callTypeColor(call->callType),
             {},
             false,
             HistoryListModel::isCallTypeColorExact(call->callType)},
        Text{call->extension,
             text.adjusted(typeWidth, 0, 0, 0),
             Qt::AlignLeft | Qt::AlignBottom,
             small,
             secondary,
             {},
             true},
        Text{HistoryListModel::callTimeFrom(call->callTime), when, Qt::AlignRight | Qt::AlignTop, small, secondary},
        Text{HistoryListModel::callDateFrom(call->callTime), when, Qt::AlignRight | Qt::AlignBottom, small, secondary},
    };
}

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *rows = qobject_cast<const HistoryListModel *>(index.model());
    const UserPtr call = rows ? rows->entry(index.row()) : nullptr;
    if (!call)
        return;
    const QRect row = option.rect;
    painter->save();
    painter->fillRect(row,
                      (option.state & QStyle::State_HasFocus) ? option.palette.highlight().color().lighter(190)
                                                              : QColor(Qt::white));
    painter->setPen(ContactRowPainter::kBorderColor);
    painter->drawRect(QRectF(row).adjusted(0.25, 0.25, -0.25, -0.25));
    const int top = row.top() + (row.height() - kAvatarSize) / 2;
    ContactRowPainter::drawAvatar(*painter, QRect(row.left() + kMargin, top, kAvatarSize, kAvatarSize), *call);
    for (const ContactRowPainter::RowText &text : texts(row, index))
        ContactRowPainter::draw(*painter, text);
    painter->restore();
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, HistoryListModel::kRowHeight};
}

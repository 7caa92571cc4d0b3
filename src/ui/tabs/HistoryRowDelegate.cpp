#include "ui/tabs/HistoryRowDelegate.h"

#include "ui/controls/OutsideText.h"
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

    const int textLeft = row.left() + kMargin * 2 + kAvatarSize;
    const QRect when(row.right() - kMargin - 90, top, 90, kAvatarSize);
    const QRect text(textLeft, top, when.left() - textLeft - 8, kAvatarSize);
    painter->setFont(ContactRowPainter::nameFont(false));
    painter->setPen(ContactRowPainter::nameColor(false));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                      OutsideText::elided(painter->fontMetrics(), call->displayName, text.width()));

    QFont small = painter->font();
    small.setPixelSize(12);
    painter->setFont(small);
    const QString type = arrowFor(call->callType) + QLatin1Char(' ') + HistoryListModel::callTypeText(call->callType);
    painter->setPen(HistoryListModel::callTypeColor(call->callType));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom, type);
    const int typeWidth = painter->fontMetrics().horizontalAdvance(type + QStringLiteral("  "));
    painter->setPen(ContactRowPainter::secondaryTextColor());
    const QRect number = text.adjusted(typeWidth, 0, 0, 0);
    painter->drawText(number, Qt::AlignLeft | Qt::AlignBottom,
                      OutsideText::elided(painter->fontMetrics(), call->extension, number.width()));
    painter->drawText(when, Qt::AlignRight | Qt::AlignTop, HistoryListModel::callTimeFrom(call->callTime));
    painter->drawText(when, Qt::AlignRight | Qt::AlignBottom, HistoryListModel::callDateFrom(call->callTime));
    painter->restore();
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, HistoryListModel::kRowHeight};
}

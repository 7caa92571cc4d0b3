#include "ui/controls/WrappedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Tells layouts that the height follows the width.
    setWordWrap(true);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal WrappedLabel::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QStringList WrappedLabel::shownLines() const
{
    QTextLayout layout;
    layOut(layout, contentsRect().width() - 2 * margin());
    QStringList lines;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        lines << text().mid(line.textStart(), line.textLength());
    }
    return lines;
}

int WrappedLabel::heightForWidth(int width) const
{
    const QMargins frame = contentsMargins();
    QTextLayout layout;
    const qreal textHeight = layOut(layout, width - frame.left() - frame.right() - 2 * margin());
    return int(std::ceil(textHeight)) + frame.top() + frame.bottom() + 2 * margin();
}

QSize WrappedLabel::sizeHint() const
{
    // As wide as the text on one line; the layout narrows it and asks heightForWidth.
    const QMargins frame = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text()) + frame.left() + frame.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    return {fontMetrics().maxWidth() + frame.left() + frame.right() + 2 * margin(),
            fontMetrics().height() + frame.top() + frame.bottom() + 2 * margin()};
}

void WrappedLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal textHeight = layOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - textHeight) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - textHeight;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

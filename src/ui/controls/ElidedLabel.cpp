#include "ui/controls/ElidedLabel.h"

#include "ui/controls/OutsideText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

// A layout is asked for no more than this many characters: a longer text is elided rather than
// making its row or window wider.
constexpr int kPreferredCharacters = 40;

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setText(text);
}

int ElidedLabel::textWidth() const
{
    return contentsRect().width() - 2 * margin();
}

QString ElidedLabel::shownText() const
{
    return OutsideText::shown(fontMetrics(), text(), textWidth());
}

QString ElidedLabel::paintedText() const
{
    return OutsideText::elided(fontMetrics(), text(), textWidth());
}

bool ElidedLabel::isElided() const
{
    return shownText() != text();
}

bool ElidedLabel::event(QEvent *event)
{
    // The whole text where it does not fit, unless the label was given a tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

QSize ElidedLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    return QSize(std::min(whole.width(), fontMetrics().averageCharWidth() * kPreferredCharacters), whole.height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), paintedText(), foregroundRole());
}

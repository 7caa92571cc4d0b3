#include "ui/controls/ElidedButton.h"

#include "ui/controls/OutsideText.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace {

// A layout is asked for no more than this many characters: a longer title is elided rather than
// making its row or window wider.
constexpr int kPreferredCharacters = 40;

// A doubled "&" is shown as one instead of marking a mnemonic.
QString withoutMnemonic(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ElidedButton::ElidedButton(const QString &title, QWidget *parent)
    : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    setTitle(title);
}

void ElidedButton::setTitle(const QString &title)
{
    title_ = title;
    setText(withoutMnemonic(title));
}

int ElidedButton::titleWidth() const
{
    return contentsRect().width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
}

QString ElidedButton::shownTitle() const
{
    return OutsideText::shown(fontMetrics(), title_, titleWidth());
}

QString ElidedButton::paintedTitle() const
{
    return OutsideText::elided(fontMetrics(), title_, titleWidth());
}

bool ElidedButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownTitle() != title_)
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), title_, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QPushButton::event(event);
}

QSize ElidedButton::sizeHint() const
{
    const QSize full = QPushButton::sizeHint();
    return QSize(std::min(full.width(), fontMetrics().averageCharWidth() * kPreferredCharacters), full.height());
}

QSize ElidedButton::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)), sizeHint().height());
}

void ElidedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = withoutMnemonic(paintedTitle());
    painter.drawControl(QStyle::CE_PushButton, option);
}

#include "ui/controls/ElidedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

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

QString ElidedButton::shownTitle() const
{
    const int margins = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    return fontMetrics().elidedText(title_, Qt::ElideRight, contentsRect().width() - margins);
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
    option.text = withoutMnemonic(shownTitle());
    painter.drawControl(QStyle::CE_PushButton, option);
}

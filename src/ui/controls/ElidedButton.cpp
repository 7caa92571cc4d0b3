#include "ui/controls/ElidedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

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

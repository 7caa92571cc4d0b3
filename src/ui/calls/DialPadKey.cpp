#include "ui/calls/DialPadKey.h"

#include "ui/calls/KeypadCharacters.h"

#include <QPainter>

DialPadKey::DialPadKey(int tag, QWidget *parent)
    : QPushButton(KeypadCharacters::getEquivalentCharacterFor(tag), parent)
    , letters_(lettersForTag(tag))
{
    setProperty("tag", tag);
}

QString DialPadKey::lettersForTag(int tag)
{
    static const char *const kLetters[] = {"+", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    return tag >= 1000 && tag <= 1009 ? QString::fromLatin1(kLetters[tag - 1000]) : QString();
}

void DialPadKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height()) - 2;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    const QPalette &colours = palette();
    QColor fill = isDown() ? colours.color(QPalette::Mid) : colours.color(QPalette::Button);
    painter.setPen(hasFocus() ? QPen(colours.color(QPalette::Highlight), 2) : QPen(colours.color(QPalette::Mid), 1));
    painter.setBrush(fill);
    painter.drawEllipse(circle);

    // The digit over the upper part of the circle, the letters small beneath it.
    painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QFont digitFont = font();
    digitFont.setPixelSize(qMax(8, int(side * 0.42)));
    painter.setFont(digitFont);
    const qreal digitBottom = circle.top() + side * (letters_.isEmpty() ? 0.78 : 0.66);
    painter.drawText(QRectF(circle.left(), circle.top(), side, digitBottom - circle.top()),
                     Qt::AlignHCenter | Qt::AlignBottom, text());
    if (letters_.isEmpty())
        return;
    QFont letterFont = font();
    letterFont.setPixelSize(qMax(6, int(side * 0.17)));
    painter.setFont(letterFont);
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawText(QRectF(circle.left(), digitBottom, side, circle.bottom() - digitBottom),
                     Qt::AlignHCenter | Qt::AlignTop, letters_);
}

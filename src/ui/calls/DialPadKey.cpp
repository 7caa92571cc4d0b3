#include "ui/calls/DialPadKey.h"

#include "services/Colors.h"
#include "ui/calls/KeypadCharacters.h"
#include "ui/controls/ReadableText.h"

#include <QFontMetricsF>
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

QRectF DialPadKey::circle() const
{
    const qreal side = qMin(width(), height()) - 2;
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QFont DialPadKey::digitFont() const
{
    QFont digit = font();
    digit.setPixelSize(qMax(8, int(circle().height() * 0.42)));
    return digit;
}

QFont DialPadKey::lettersFont() const
{
    QFont letters = font();
    letters.setPixelSize(qMax(6, int(circle().height() * 0.17)));
    // Small grey letters on strokes snapped to whole pixels, so they keep their colour.
    letters.setHintingPreference(QFont::PreferFullHinting);
    return ReadableText::atLeastReadable(letters);
}

QRectF DialPadKey::lettersArea() const
{
    if (letters_.isEmpty())
        return {};
    // Under the digit, as high as the letters' own line, a little above the circle's foot.
    const QRectF round = circle();
    const qreal height = QFontMetricsF(lettersFont()).height();
    return {round.left(), round.bottom() - round.height() * 0.14 - height, round.width(), height};
}

QRectF DialPadKey::digitArea() const
{
    const QRectF round = circle();
    const qreal bottom = letters_.isEmpty() ? round.top() + round.height() * 0.78 : lettersArea().top();
    return {round.left(), round.top(), round.width(), bottom - round.top()};
}

QColor DialPadKey::fillColor() const
{
    return isDown() ? palette().color(QPalette::Mid) : palette().color(QPalette::Button);
}

QColor DialPadKey::lettersColor() const
{
    return Colors::readableOn(palette().color(QPalette::Dark), fillColor());
}

void DialPadKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    painter.setPen(hasFocus() ? QPen(colours.color(QPalette::Highlight), 2) : QPen(colours.color(QPalette::Mid), 1));
    painter.setBrush(fillColor());
    painter.drawEllipse(circle());

    painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(digitFont());
    painter.drawText(digitArea(), Qt::AlignHCenter | Qt::AlignBottom, text());
    if (letters_.isEmpty())
        return;
    painter.setFont(lettersFont());
    painter.setPen(lettersColor());
    painter.drawText(lettersArea(), Qt::AlignHCenter | Qt::AlignTop, letters_);
}

#pragma once

#include <QPushButton>

// A round key of a telephone keypad: its digit, and under it the letters of that digit ("ABC"
// on 2, "+" on 0). Its text stays the digit alone, so what it types and how it is named do not
// change with the drawing.
class DialPadKey : public QPushButton {
    Q_OBJECT
public:
    DialPadKey(int tag, QWidget *parent = nullptr);

    static QString lettersForTag(int tag);
    const QString &letters() const { return letters_; }

    // Where and how the digit and the letters are drawn: the round key, the digit over its upper
    // part and the letters beneath, never smaller than the least readable size.
    QRectF circle() const;
    QFont digitFont() const;
    QFont lettersFont() const;
    QRectF digitArea() const;
    QRectF lettersArea() const;
    QColor lettersColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fillColor() const;

    QString letters_;
};

#pragma once

#include <QColor>
#include <QPushButton>

// A call button filled with its colour (the green of calling on the keypad), drawn
// here rather than by the style: a palette of its own would give every new call screen new entries
// in Qt's pixmap cache, which the style keys by palette.
class FilledCallButton : public QPushButton {
    Q_OBJECT
public:
    FilledCallButton(const QString &text, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return colour_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
};

#pragma once

#include <QLabel>

// One line of text that may come from outside (a name, a number, a label): always plain text, so
// markup is shown as written and nothing is loaded, and elided to the width the layout gives it
// instead of widening its row or the window. text() keeps the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The text as painted at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QLabel>

// One line of text that may come from outside (a name, a number, a label): always plain text, so
// markup is shown as written and nothing is loaded, in a direction run of its own, and elided to the
// width the layout gives it instead of widening its row or the window. text() keeps the whole text,
// which is also the accessible name and, once elided, the tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The text as a reader sees it at the current width.
    QString shownText() const;
    // The same as handed to the painter: in its own direction run, the ellipsis after it.
    QString paintedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool isElided() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth() const;
};

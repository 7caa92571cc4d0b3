#pragma once

#include <QLabel>
#include <QStringList>

class QTextLayout;

// A message of the program's own shown whole: on as many lines as its width needs, broken between
// words, or inside a word longer than a line, and never elided. Plain text, so nothing in it is read
// as markup.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The lines as painted at the current width; together they are the whole text.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of that width; the height it takes.
    qreal layOut(QTextLayout &layout, int width) const;
};

#pragma once

#include <QPushButton>

// A button whose title may come from outside (a number, an e-mail address): shown as written, with
// no mnemonic or shortcut taken from an "&", in a direction run of its own, and elided to the width
// the layout gives it; once elided, the whole title is its tooltip.
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedButton(const QString &title = QString(), QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return title_; }
    // The title as a reader sees it at the current width.
    QString shownTitle() const;
    // The same as handed to the painter: in its own direction run, the ellipsis after it.
    QString paintedTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int titleWidth() const;

    QString title_;
};

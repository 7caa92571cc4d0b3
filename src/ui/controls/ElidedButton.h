#pragma once

#include <QPushButton>

// A button whose title may come from outside (a number, an e-mail address): shown as written,
// with no mnemonic or shortcut taken from an "&", and elided to the width the layout gives it.
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedButton(const QString &title = QString(), QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return title_; }
    // The title as painted at the current width.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
};

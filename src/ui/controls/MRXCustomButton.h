#pragma once

#include <QColor>
#include <QPushButton>

// A flat push button with a coloured background and a coloured title.
class MRXCustomButton : public QPushButton {
    Q_OBJECT
public:
    explicit MRXCustomButton(QWidget *parent = nullptr);

    void updateTitle(const QString &title);
    void updateTitleColor(const QColor &color);
    MRXCustomButton *getButtonWithBackgroundColor(const QColor &background, const QColor &titleColor);

    const QColor &titleColor() const { return titleColor_; }
    const QColor &backgroundColor() const { return backgroundColor_; }

private:
    void applyColors();

    QColor titleColor_;
    QColor backgroundColor_ = Qt::transparent;
};

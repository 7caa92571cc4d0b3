#include "ui/controls/MRXCustomButton.h"

MRXCustomButton::MRXCustomButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setMinimumHeight(32);
    setCursor(Qt::PointingHandCursor);
}

void MRXCustomButton::updateTitle(const QString &title)
{
    if (!titleColor_.isValid())
        titleColor_ = Qt::white;
    setText(title);
    applyColors();
}

void MRXCustomButton::updateTitleColor(const QColor &color)
{
    titleColor_ = color;
    applyColors();
}

MRXCustomButton *MRXCustomButton::getButtonWithBackgroundColor(const QColor &background, const QColor &titleColor)
{
    titleColor_ = titleColor;
    backgroundColor_ = background;
    applyColors();
    return this;
}

void MRXCustomButton::applyColors()
{
    // The focus outline keeps keyboard users oriented on the flat button.
    setStyleSheet(QStringLiteral("MRXCustomButton { background-color: %1; color: %2; border: 1px solid %1;"
                                 " border-radius: 4px; padding: 4px 16px; }"
                                 " MRXCustomButton:focus { border: 2px solid #1a1a1a; }"
                                 " MRXCustomButton:disabled { color: #bbbbbb; }")
                      .arg(backgroundColor_.name(QColor::HexArgb), titleColor_.name(QColor::HexArgb)));
}

#include "ui/controls/MRXCustomTabViewButton.h"

#include "services/Colors.h"

MRXCustomTabViewButton::MRXCustomTabViewButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCheckable(true);
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    QFont crisp = font();
    crisp.setHintingPreference(QFont::PreferFullHinting);
    setFont(crisp);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    applyTitle();
}

void MRXCustomTabViewButton::setTitle(const QString &title)
{
    ttl_ = title;
    setAccessibleName(title);
    applyTitle();
}

void MRXCustomTabViewButton::setImages(const QIcon &image, const QIcon &selectedImage)
{
    image_ = image;
    selectedImage_ = selectedImage.isNull() ? image : selectedImage;
    applyTitle();
}

void MRXCustomTabViewButton::setSelected(bool selected)
{
    setChecked(selected);
    applyTitle();
}

void MRXCustomTabViewButton::setStripColor(const QColor &color)
{
    stripColor_ = color;
    applyTitle();
}

QColor MRXCustomTabViewButton::titleColor() const
{
    return isChecked() ? QColor(Qt::black) : Colors::readableOn(Qt::lightGray, stripColor_);
}

void MRXCustomTabViewButton::applyTitle()
{
    setText(ttl_);
    setIcon(isChecked() ? selectedImage_ : image_);
    setStyleSheet(QStringLiteral("MRXCustomTabViewButton { color: %1; border: none; background: transparent; }"
                                 " MRXCustomTabViewButton:focus { border: 1px dotted #1a1a1a; }"
                                 " MRXCustomTabViewButton:disabled { color: #dddddd; }")
                      .arg(titleColor().name()));
}

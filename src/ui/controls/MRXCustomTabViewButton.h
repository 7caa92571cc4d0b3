#pragma once

#include <QIcon>
#include <QToolButton>

// A button of the main window's tab strip: its image above its title, the title black
// while selected and light grey otherwise (as dark as it must be to read on the strip), the image
// switching to its selected form.
class MRXCustomTabViewButton : public QToolButton {
    Q_OBJECT
public:
    explicit MRXCustomTabViewButton(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    const QString &ttl() const { return ttl_; }
    void setImages(const QIcon &image, const QIcon &selectedImage);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    // The colour of the strip it stands on, which its title reads against.
    void setStripColor(const QColor &color);
    QColor titleColor() const;

private:
    void applyTitle();

    QString ttl_;
    QIcon image_;
    QIcon selectedImage_;
    QColor stripColor_ = Qt::white;
};

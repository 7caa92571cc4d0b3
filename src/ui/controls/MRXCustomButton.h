#pragma once

#include <QColor>
#include <QPushButton>

// A flat push button drawn on a coloured layer with a coloured title, and its image either before
// the title or above it. Above, the cell is split as the button-cell layout of the windows says: the
// image centred in the top four fifths, the title in the bottom two fifths. The title is never
// elided while the button has the size it asks for.
class MRXCustomButton : public QPushButton {
    Q_OBJECT
public:
    enum class ImagePosition { BeforeTitle, AboveTitle };

    explicit MRXCustomButton(QWidget *parent = nullptr);

    void updateTitle(const QString &title);
    void updateTitleColor(const QColor &color);
    MRXCustomButton *getButtonWithBackgroundColor(const QColor &background, const QColor &titleColor);
    // The layer and title while the button is checked; unset, a checked button looks as it does unchecked.
    void setCheckedColors(const QColor &background, const QColor &titleColor);
    void setImagePosition(ImagePosition position);
    void setCornerRadius(qreal radius);
    // The focus ring: inside the layer (the default, dark), or around it in the margin the button
    // then keeps, for a layer whose colour changes with its state.
    void setFocusRing(const QColor &color, bool aroundTheLayer);

    const QColor &titleColor() const { return titleColor_; }
    const QColor &backgroundColor() const { return backgroundColor_; }
    // What the layer and title show now, checked or not.
    QColor currentBackgroundColor() const;
    QColor currentTitleColor() const;

    // The cell's parts at the present size.
    QRect layerRect() const;
    QRect imageRect() const;
    QRect titleRect() const;
    // The title as painted: elided only when the button is narrower than it asks to be.
    QString visibleTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int ringMargin() const;

    QColor titleColor_;
    QColor backgroundColor_ = Qt::transparent;
    QColor checkedTitleColor_;
    QColor checkedBackgroundColor_;
    QColor focusColor_ = QColor(0x1a, 0x1a, 0x1a);
    bool ringAroundLayer_ = false;
    ImagePosition imagePosition_ = ImagePosition::BeforeTitle;
    qreal cornerRadius_ = 4;
};

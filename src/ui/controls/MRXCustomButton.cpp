#include "ui/controls/MRXCustomButton.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinimumHeight = 32;
constexpr int kBesidePadding = 16; // left and right of an image placed before the title
constexpr int kAbovePadding = 8; // left and right of an image placed above the title
constexpr int kVerticalPadding = 4;
constexpr int kImageTitleGap = 6;
// Above the title: the least room between the image and the title, and between either and the edge.
constexpr int kAboveGap = 2;
constexpr int kAboveEdge = 1;
constexpr int kRingWidth = 2;
constexpr int kRingMargin = 3;
const QColor kDisabledTitle(0xbb, 0xbb, 0xbb);

// Rounded up, so a title given its own width is never elided.
int widthOf(const QString &text, const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

MRXCustomButton::MRXCustomButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

void MRXCustomButton::updateTitle(const QString &title)
{
    if (!titleColor_.isValid())
        titleColor_ = Qt::white;
    setText(title);
    update();
}

void MRXCustomButton::updateTitleColor(const QColor &color)
{
    titleColor_ = color;
    update();
}

MRXCustomButton *MRXCustomButton::getButtonWithBackgroundColor(const QColor &background, const QColor &titleColor)
{
    titleColor_ = titleColor;
    backgroundColor_ = background;
    update();
    return this;
}

void MRXCustomButton::setCheckedColors(const QColor &background, const QColor &titleColor)
{
    checkedBackgroundColor_ = background;
    checkedTitleColor_ = titleColor;
    update();
}

void MRXCustomButton::setImagePosition(ImagePosition position)
{
    imagePosition_ = position;
    updateGeometry();
    update();
}

void MRXCustomButton::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void MRXCustomButton::setFocusRing(const QColor &color, bool aroundTheLayer)
{
    focusColor_ = color;
    ringAroundLayer_ = aroundTheLayer;
    updateGeometry();
    update();
}

QColor MRXCustomButton::currentBackgroundColor() const
{
    return isChecked() && checkedBackgroundColor_.isValid() ? checkedBackgroundColor_ : backgroundColor_;
}

QColor MRXCustomButton::currentTitleColor() const
{
    if (!isEnabled())
        return kDisabledTitle;
    const QColor &color = isChecked() && checkedTitleColor_.isValid() ? checkedTitleColor_ : titleColor_;
    return color.isValid() ? color : palette().color(QPalette::ButtonText);
}

int MRXCustomButton::ringMargin() const
{
    return ringAroundLayer_ ? kRingMargin : 0;
}

QRect MRXCustomButton::layerRect() const
{
    const int margin = ringMargin();
    return rect().adjusted(margin, margin, -margin, -margin);
}

QRect MRXCustomButton::imageRect() const
{
    if (icon().isNull())
        return {};
    const QRect layer = layerRect();
    if (imagePosition_ == ImagePosition::AboveTitle) {
        // Centred in the top four fifths, and no larger than they are.
        const QRect cell(layer.x(), layer.y(), layer.width(), layer.height() * 4 / 5);
        const QSize size = iconSize().boundedTo(cell.size());
        QRect image(QPoint(), size);
        image.moveCenter(cell.center());
        return image;
    }
    const QRect content = layer.adjusted(kBesidePadding, kVerticalPadding, -kBesidePadding, -kVerticalPadding);
    const int group = iconSize().width() + kImageTitleGap + widthOf(text(), font());
    const int left = content.x() + std::max(0, (content.width() - group) / 2);
    QRect image(QPoint(left, 0), iconSize().boundedTo(content.size()));
    image.moveTop(content.y() + (content.height() - image.height()) / 2);
    return image;
}

QRect MRXCustomButton::titleRect() const
{
    const QRect layer = layerRect();
    if (imagePosition_ == ImagePosition::AboveTitle && !icon().isNull()) {
        // The bottom two fifths.
        const int top = layer.y() + layer.height() * 3 / 5;
        return QRect(layer.x() + kAbovePadding, top, layer.width() - 2 * kAbovePadding, layer.bottom() + 1 - top);
    }
    const int padding = imagePosition_ == ImagePosition::AboveTitle ? kAbovePadding : kBesidePadding;
    const QRect content = layer.adjusted(padding, kVerticalPadding, -padding, -kVerticalPadding);
    const QRect image = imageRect();
    if (image.isNull())
        return content;
    const int left = image.right() + 1 + kImageTitleGap;
    return QRect(left, content.y(), std::min(content.right() + 1 - left, widthOf(text(), font())), content.height());
}

QString MRXCustomButton::visibleTitle() const
{
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, titleRect().width());
}

QSize MRXCustomButton::sizeHint() const
{
    const int titleWidth = widthOf(text(), font());
    const int titleHeight = fontMetrics().height();
    const QSize image = icon().isNull() ? QSize() : iconSize();
    QSize size;
    if (imagePosition_ == ImagePosition::AboveTitle && image.isValid()) {
        // The image's bottom clears the title, the title and the image clear the edges, within the
        // layout's fifths.
        const double height = std::max({1.25 * (image.height() + titleHeight + 2 * kAboveGap),
                                        2.5 * titleHeight + 5 * kAboveEdge, 2.5 * (image.height() / 2.0 + kAboveEdge)});
        size = QSize(std::max(titleWidth, image.width()) + 2 * kAbovePadding, int(std::ceil(height)));
    } else {
        const int padding = imagePosition_ == ImagePosition::AboveTitle ? kAbovePadding : kBesidePadding;
        const int width = titleWidth + (image.isValid() ? image.width() + kImageTitleGap : 0) + 2 * padding;
        const int height = std::max(titleHeight, image.isValid() ? image.height() : 0) + 2 * kVerticalPadding;
        size = QSize(width, std::max(height, kMinimumHeight));
    }
    return size + QSize(2 * ringMargin(), 2 * ringMargin());
}

QSize MRXCustomButton::minimumSizeHint() const
{
    // The program's own titles are shown whole.
    return sizeHint();
}

void MRXCustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor layer = currentBackgroundColor();
    if (isDown() && layer.alpha() > 0)
        layer = layer.lightness() > 128 ? layer.darker(112) : layer.lighter(150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    painter.drawRoundedRect(QRectF(layerRect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    if (hasFocus()) {
        // The ring keeps keyboard users oriented on the flat button.
        const qreal half = kRingWidth / 2.0;
        const QRectF ring = ringAroundLayer_ ? QRectF(rect()).adjusted(half, half, -half, -half)
                                             : QRectF(layerRect()).adjusted(half, half, -half, -half);
        const qreal radius = cornerRadius_ + (ringAroundLayer_ ? kRingMargin : 0);
        painter.setPen(QPen(focusColor_, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius, radius);
    }
    if (!icon().isNull())
        icon().paint(&painter, imageRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                     isChecked() ? QIcon::On : QIcon::Off);
    painter.setPen(currentTitleColor());
    painter.setFont(font());
    painter.drawText(titleRect(), Qt::AlignCenter, visibleTitle());
}

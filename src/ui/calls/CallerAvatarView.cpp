#include "ui/calls/CallerAvatarView.h"

#include "base/StringTable.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>

CallerAvatarView::CallerAvatarView(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("callerAvatarImageView"));
    setAccessibleName(StringTable::text(QStringLiteral("accessible_caller_picture")));
    setMaximumSize(kSize, kSize);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

QSize CallerAvatarView::sizeHint() const
{
    return {kSize, kSize};
}

QSize CallerAvatarView::minimumSizeHint() const
{
    return {kSize, 0};
}

int CallerAvatarView::diameter() const
{
    return std::min(width(), height());
}

void CallerAvatarView::showIfRoomEnough()
{
    setVisible(diameter() >= kSmallestSize);
}

void CallerAvatarView::setAvatar(const QImage &image)
{
    image_ = image;
    update();
}

void CallerAvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF round(0, 0, diameter(), diameter());
    round.moveCenter(QRectF(rect()).center());
    QPainterPath circle;
    circle.addEllipse(round);
    painter.setClipPath(circle);
    if (image_.isNull()) {
        painter.fillRect(round, QColor(0xC8, 0xCE, 0xD4));
        return;
    }
    // The middle of the picture, filling the circle.
    QRectF middle(QPointF(), QSizeF(round.size()).scaled(QSizeF(image_.size()), Qt::KeepAspectRatio));
    middle.moveCenter(QRectF(image_.rect()).center());
    painter.drawImage(round, image_, middle);
}

void CallerAvatarView::animateAvatar(std::chrono::milliseconds period)
{
    if (period.count() <= 0 || pulse_)
        return;
    opacity_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity_);
    pulse_ = new QPropertyAnimation(opacity_, "opacity", this);
    // Out and back in one loop: 0 to 1 over the period, then back.
    pulse_->setDuration(int(2 * period.count()));
    pulse_->setKeyValueAt(0.0, 0.0);
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setKeyValueAt(1.0, 0.0);
    pulse_->setEasingCurve(QEasingCurve::InOutCubic);
    pulse_->setLoopCount(-1);
    pulse_->start();
}

bool CallerAvatarView::isAnimating() const
{
    return pulse_ && pulse_->state() == QAbstractAnimation::Running;
}

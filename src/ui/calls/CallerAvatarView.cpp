#include "ui/calls/CallerAvatarView.h"

#include "base/StringTable.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

CallerAvatarView::CallerAvatarView(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("callerAvatarImageView"));
    setAccessibleName(StringTable::text(QStringLiteral("accessible_caller_picture")));
    setFixedSize(kSize, kSize);
}

void CallerAvatarView::setAvatar(const QImage &image)
{
    QPixmap round(kSize, kSize);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, kSize, kSize);
    painter.setClipPath(circle);
    if (image.isNull())
        painter.fillRect(round.rect(), QColor(0xC8, 0xCE, 0xD4));
    else
        painter.drawImage(round.rect(),
                          image.scaled(kSize, kSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    painter.end();
    setPixmap(round);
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

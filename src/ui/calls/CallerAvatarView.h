#pragma once

#include <QLabel>

#include <chrono>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The caller's round picture; while a call rings or dials it fades in and out without end.
class CallerAvatarView : public QLabel {
    Q_OBJECT
public:
    static constexpr int kSize = 96;

    explicit CallerAvatarView(QWidget *parent = nullptr);

    void setAvatar(const QImage &image);
    // A zero period leaves the picture still.
    void animateAvatar(std::chrono::milliseconds period);
    bool isAnimating() const;

private:
    QGraphicsOpacityEffect *opacity_ = nullptr;
    QPropertyAnimation *pulse_ = nullptr;
};

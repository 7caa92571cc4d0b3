#pragma once

#include <QImage>
#include <QLabel>

#include <chrono>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The caller's round picture, drawn sharp at any size and screen scale; while a call rings or dials
// it fades in and out without end. It asks for no height of its own: its screen gives it what is
// left, up to kSize, and leaves it out below kSmallestSize, so it never pushes the controls away.
class CallerAvatarView : public QLabel {
    Q_OBJECT
public:
    static constexpr int kSize = 96;
    // Smaller than this the picture says nothing, and the screen leaves it out.
    static constexpr int kSmallestSize = 48;
    // What its screen's layout gives it before anything else, up to kSize.
    static constexpr int kLayoutStretch = 100;

    explicit CallerAvatarView(QWidget *parent = nullptr);

    void setAvatar(const QImage &image);
    // The round picture's diameter at the present size.
    int diameter() const;
    // Shown when the room it has makes a picture worth showing; hidden, it keeps its room.
    void showIfRoomEnough();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A zero period leaves the picture still.
    void animateAvatar(std::chrono::milliseconds period);
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QGraphicsOpacityEffect *opacity_ = nullptr;
    QPropertyAnimation *pulse_ = nullptr;
};

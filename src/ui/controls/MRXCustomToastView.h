#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class QToolButton;
class WrappedLabel;

enum MRXToastType : int { MRXToastTypePlain = 0, MRXToastTypePersistent = 1 };

// The banner the root screens lay over their content: a plain message hides itself, a persistent
// one with a reconnect duration counts down to the next reconnection and offers to reconnect at
// once. A banner given a dismissal offers a button that calls it. One line high, and as many more
// as its message needs: it is never cut short.
class MRXCustomToastView : public QWidget {
    Q_OBJECT
public:
    // The height of a one-line banner, the least it takes.
    static constexpr int kHeight = 30;

    // What a banner may do; a banner without one does without it.
    struct Environment {
        // Without a network the banner says so instead of its message; none for a message that
        // holds whatever the network (a failed write).
        std::function<bool()> isNetworkReachable;
        std::function<void()> reconnectNow;
        std::chrono::milliseconds plainMessageLifetime{5000};
        std::chrono::milliseconds countdownTick{1000};
        std::function<void()> dismiss;
    };

    explicit MRXCustomToastView(Environment environment, QWidget *parent = nullptr);

    void updateToastWithMessage(const QString &message, bool actionNeeded, int toastType, int reconnectDuration);
    void hideMessage();

    QString message() const;
    WrappedLabel *messageField() const { return messageField_; }
    QToolButton *tryNowButton() const { return tryNowButton_; }
    QToolButton *dismissButton() const { return dismissButton_; }
    bool isCountingDown() const { return reconnectTimer_.isActive(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A plain message hid itself at the end of its lifetime, rather than being replaced or removed.
    void lifetimeEnded();
    // The text shown changed, and with it perhaps the height the banner needs.
    void shownTextChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void timerTick();
    void endLifetime();
    void tryConnectionNow();
    void showText(const QString &text);

    Environment environment_;
    WrappedLabel *messageField_;
    QToolButton *tryNowButton_;
    QToolButton *dismissButton_;
    QTimer reconnectTimer_;
    QTimer hideTimer_;
    QString countdownMessage_;
    int startTime_ = 0;
    int reconnectTime_ = 0;
};

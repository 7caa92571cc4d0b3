#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class ElidedLabel;
class QToolButton;

enum MRXToastType : int { MRXToastTypePlain = 0, MRXToastTypePersistent = 1 };

// The one-line banner the root screens lay over their content: a plain message hides itself,
// a persistent one with a reconnect duration counts down to the next reconnection and offers
// to reconnect at once. A banner given a dismissal offers a button that calls it.
class MRXCustomToastView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    struct Environment {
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
    QToolButton *tryNowButton() const { return tryNowButton_; }
    QToolButton *dismissButton() const { return dismissButton_; }
    bool isCountingDown() const { return reconnectTimer_.isActive(); }

signals:
    // A plain message hid itself at the end of its lifetime, rather than being replaced or removed.
    void lifetimeEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void timerTick();
    void endLifetime();
    void tryConnectionNow();
    void showText(const QString &text);

    Environment environment_;
    ElidedLabel *messageField_;
    QToolButton *tryNowButton_;
    QToolButton *dismissButton_;
    QTimer reconnectTimer_;
    QTimer hideTimer_;
    QString countdownMessage_;
    int startTime_ = 0;
    int reconnectTime_ = 0;
};

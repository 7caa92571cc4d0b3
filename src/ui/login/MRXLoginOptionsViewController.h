#pragma once

#include <QTime>
#include <QWidget>

#include <functional>

class MRXCustomButton;
class TextLinkView;
class QLabel;

// The sign-in options: a greeting, single sign-on, and the link to the manual form.
class MRXLoginOptionsViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSingleSignOnTag = 2;
    static constexpr int kManualFormOption = 1;

    explicit MRXLoginOptionsViewController(std::function<QTime()> currentTime, QWidget *parent = nullptr);

    // "good_morning" up to 11:59, "good_afternoon" to 15:59, "good_evening" after.
    static QString greetingKeyForTime(const QTime &time);

    void handleNetworkAvailability(bool reachable);
    QLabel *greetingsField() const { return greetingsField_; }
    MRXCustomButton *ssoSignInButton() const { return ssoSignInButton_; }
    TextLinkView *manualButtonBgView() const { return manualButtonBgView_; }

signals:
    void userDidSelectSignInOption(int option);
    void verifyAndInitiateLogin();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QTime()> currentTime_;
    QLabel *greetingsField_;
    MRXCustomButton *ssoSignInButton_;
    TextLinkView *manualButtonBgView_;
};

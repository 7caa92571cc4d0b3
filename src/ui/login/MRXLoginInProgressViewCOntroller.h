#pragma once

#include <QWidget>

class TextLinkView;
class QProgressBar;

// Shown while a sign-in runs: a busy indicator and the link that cancels it.
class MRXLoginInProgressViewCOntroller : public QWidget {
    Q_OBJECT
public:
    explicit MRXLoginInProgressViewCOntroller(QWidget *parent = nullptr);

    void handleNetworkAvailability(bool reachable);
    bool isAnimating() const;
    TextLinkView *cancelButtonBgView() const { return cancelButtonBgView_; }

signals:
    void didInitiateAbortConnection();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *progressIndicator_;
    TextLinkView *cancelButtonBgView_;
};

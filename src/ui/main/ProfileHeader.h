#pragma once

#include <QWidget>

#include <chrono>

class ElidedLabel;
class QLabel;
class QPropertyAnimation;

// The main window's header: the user's picture, name, extension and connection state.
// A change of name fades the texts out first, as one animation: a newer change replaces
// a running one, so the last one asked for is what stays.
class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 40;

    ProfileHeader(std::chrono::milliseconds fadeDuration, QWidget *parent = nullptr);

    void showUser(const QImage &avatar, const QString &name, const QString &extension, bool connected);
    QString name() const;
    QString extension() const;
    bool isConnected() const { return connected_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setTexts(const QString &name, const QString &extension);

    std::chrono::milliseconds fadeDuration_;
    QLabel *avatarImageView_;
    QLabel *connectionStatusImageView_;
    QWidget *texts_;
    ElidedLabel *loggedInUserNameField_;
    ElidedLabel *loggedInUserExtensionField_;
    QPropertyAnimation *fade_;
    bool connected_ = false;
};

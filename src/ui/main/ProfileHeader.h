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
    enum class Connection { Connected, Connecting, Reconnecting, Offline };

    ProfileHeader(std::chrono::milliseconds fadeDuration, QWidget *parent = nullptr);

    void showUser(const QImage &avatar, const QString &name, const QString &extension, bool connected);
    // The image, its shape and its name change with the state, so it is never colour alone.
    void showConnection(Connection connection);
    QString name() const;
    QString extension() const;
    bool isConnected() const { return connection_ == Connection::Connected; }
    Connection connection() const { return connection_; }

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
    Connection connection_ = Connection::Offline;
};

#include "ui/main/ProfileHeader.h"

#include "base/StringTable.h"
#include "ui/ShellIcons.h"
#include "ui/controls/ElidedLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kStatusSize = 14;

QPixmap roundPixmap(const QImage &image, int size, qreal scale)
{
    QPixmap result(QSize(size, size) * scale);
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.setClipPath(circle);
    if (image.isNull())
        ShellIcons::icon(QStringLiteral("Default_avatar.png")).paint(&painter, QRect(0, 0, size, size));
    else
        painter.drawImage(QRectF(0, 0, size, size), image);
    return result;
}

} // namespace

ProfileHeader::ProfileHeader(std::chrono::milliseconds fadeDuration, QWidget *parent)
    : QWidget(parent)
    , fadeDuration_(fadeDuration)
    , avatarImageView_(new QLabel(this))
    , connectionStatusImageView_(new QLabel(this))
    , texts_(new QWidget(this))
    , loggedInUserNameField_(new ElidedLabel(QString(), texts_))
    , loggedInUserExtensionField_(new ElidedLabel(QString(), texts_))
    , fade_(nullptr)
{
    setObjectName(QStringLiteral("loggedInUserDisplayView"));
    avatarImageView_->setObjectName(QStringLiteral("loggedInUserAvatarImageView"));
    avatarImageView_->setFixedSize(kAvatarSize, kAvatarSize);
    avatarImageView_->setAccessibleName(StringTable::text(QStringLiteral("accessible_user_picture")));
    connectionStatusImageView_->setObjectName(QStringLiteral("connectionStatusImageView"));
    connectionStatusImageView_->setFixedSize(kStatusSize, kStatusSize);
    loggedInUserNameField_->setObjectName(QStringLiteral("loggedInUserNameField"));
    loggedInUserExtensionField_->setObjectName(QStringLiteral("loggedInUserExtensionField"));
    QFont nameFont(QStringLiteral("Roboto"));
    nameFont.setPointSize(13);
    loggedInUserNameField_->setFont(nameFont);
    loggedInUserNameField_->setStyleSheet(QStringLiteral("color: white;"));
    loggedInUserExtensionField_->setStyleSheet(QStringLiteral("color: #d8dee4;"));

    auto *textLayout = new QVBoxLayout(texts_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    textLayout->addWidget(loggedInUserNameField_);
    textLayout->addWidget(loggedInUserExtensionField_);
    auto *opacity = new QGraphicsOpacityEffect(texts_);
    opacity->setOpacity(1.0);
    texts_->setGraphicsEffect(opacity);
    fade_ = new QPropertyAnimation(opacity, "opacity", this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(avatarImageView_);
    layout->addWidget(texts_, 1);
    layout->addWidget(connectionStatusImageView_);
}

void ProfileHeader::showConnection(Connection connection)
{
    struct Look {
        const char *image;
        const char *nameKey;
    };
    static const std::map<Connection, Look> kLooks{
        {Connection::Connected, {"Connection_status_connected", "accessible_connected"}},
        {Connection::Connecting, {"Connection_status_connecting", "accessible_connecting"}},
        {Connection::Reconnecting, {"Connection_status_connecting", "accessible_reconnecting"}},
        {Connection::Offline, {"Connection_status_disconnected", "accessible_disconnected"}},
    };
    connection_ = connection;
    const Look &look = kLooks.at(connection);
    connectionStatusImageView_->setPixmap(ShellIcons::icon(QLatin1String(look.image)).pixmap(kStatusSize, kStatusSize));
    const QString name = StringTable::text(QLatin1String(look.nameKey));
    connectionStatusImageView_->setAccessibleName(name);
    connectionStatusImageView_->setToolTip(name);
}

void ProfileHeader::showUser(const QImage &avatar, const QString &name, const QString &extension, bool connected)
{
    avatarImageView_->setPixmap(roundPixmap(avatar, kAvatarSize, devicePixelRatioF()));
    showConnection(connected ? Connection::Connected : Connection::Offline);

    fade_->stop();
    fade_->disconnect(this);
    if (fadeDuration_.count() <= 0) {
        setTexts(name, extension);
        return;
    }
    fade_->setDuration(int(fadeDuration_.count()));
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QPropertyAnimation::finished, this, [this, name, extension] { setTexts(name, extension); });
    fade_->start();
}

void ProfileHeader::setTexts(const QString &name, const QString &extension)
{
    static_cast<QGraphicsOpacityEffect *>(texts_->graphicsEffect())->setOpacity(1.0);
    loggedInUserNameField_->setText(name);
    loggedInUserNameField_->setAccessibleName(name);
    loggedInUserExtensionField_->setText(extension);
    loggedInUserExtensionField_->setAccessibleName(extension);
}

QString ProfileHeader::name() const
{
    return loggedInUserNameField_->text();
}

QString ProfileHeader::extension() const
{
    return loggedInUserExtensionField_->text();
}

void ProfileHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

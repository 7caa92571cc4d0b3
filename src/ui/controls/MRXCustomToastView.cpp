#include "ui/controls/MRXCustomToastView.h"

#include "base/StringTable.h"
#include "ui/ShellIcons.h"
#include "ui/controls/WrappedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

const QColor kToastRed = QColor::fromRgbF(0.9607843137254902f, 0.1568627450980392f, 0.10588235294117647f, 0.8f);
// Above and below the text of a banner that takes more than one line.
constexpr int kTextPadding = 6;

} // namespace

MRXCustomToastView::MRXCustomToastView(Environment environment, QWidget *parent)
    : QWidget(parent)
    , environment_(std::move(environment))
    , messageField_(new WrappedLabel(QString(), this))
    , tryNowButton_(new QToolButton(this))
    , dismissButton_(new QToolButton(this))
{
    setObjectName(QStringLiteral("toastView"));
    setMinimumHeight(kHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    QFont messageFont(QStringLiteral("Roboto"));
    messageFont.setPointSize(12);
    messageField_->setObjectName(QStringLiteral("messageField"));
    messageField_->setFont(messageFont);
    messageField_->setAlignment(Qt::AlignCenter);
    QPalette white = messageField_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    messageField_->setPalette(white);
    messageField_->setAccessibleDescription(StringTable::text(QStringLiteral("accessible_toast")));

    tryNowButton_->setObjectName(QStringLiteral("tryNowButton"));
    tryNowButton_->setIcon(ShellIcons::icon(QStringLiteral("Reconnect")));
    tryNowButton_->setIconSize(QSize(20, 20));
    tryNowButton_->setAutoRaise(true);
    tryNowButton_->setFixedSize(30, 30);
    tryNowButton_->setAccessibleName(StringTable::text(QStringLiteral("reconnect_now")));
    tryNowButton_->setToolTip(tryNowButton_->accessibleName());
    tryNowButton_->hide();
    connect(tryNowButton_, &QToolButton::clicked, this, &MRXCustomToastView::tryConnectionNow);

    dismissButton_->setObjectName(QStringLiteral("dismissButton"));
    dismissButton_->setIcon(ShellIcons::icon(QStringLiteral("Dismiss")));
    dismissButton_->setIconSize(QSize(16, 16));
    dismissButton_->setAutoRaise(true);
    dismissButton_->setFixedSize(30, 30);
    dismissButton_->setAccessibleName(StringTable::text(QStringLiteral("dismiss_message")));
    dismissButton_->setToolTip(dismissButton_->accessibleName());
    dismissButton_->setVisible(bool(environment_.dismiss));
    connect(dismissButton_, &QToolButton::clicked, this, [this] {
        if (environment_.dismiss)
            environment_.dismiss();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->addWidget(messageField_, 1);
    layout->addWidget(tryNowButton_);
    layout->addWidget(dismissButton_);

    reconnectTimer_.setInterval(environment_.countdownTick);
    connect(&reconnectTimer_, &QTimer::timeout, this, &MRXCustomToastView::timerTick);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &MRXCustomToastView::endLifetime);
}

void MRXCustomToastView::updateToastWithMessage(const QString &message, bool, int toastType, int reconnectDuration)
{
    if (toastType == MRXToastTypePersistent && reconnectDuration > 0) {
        startTime_ = 0;
        reconnectTime_ = reconnectDuration;
        countdownMessage_ = message;
        reconnectTimer_.start();
    }
    if (toastType == MRXToastTypePlain)
        hideTimer_.start(environment_.plainMessageLifetime);
    const bool reachable = !environment_.isNetworkReachable || environment_.isNetworkReachable();
    const QString shown = reachable ? message : StringTable::text(QStringLiteral("no_network"));
    // The banner is an alert: a screen reader reads its name once as it appears, not every tick.
    setAccessibleName(shown);
    showText(shown);
}

void MRXCustomToastView::hideMessage()
{
    reconnectTimer_.stop();
    hideTimer_.stop();
    hide();
    setParent(nullptr);
    deleteLater();
}

QString MRXCustomToastView::message() const
{
    return messageField_->text();
}

int MRXCustomToastView::heightForWidth(int width) const
{
    const QMargins margins = layout()->contentsMargins();
    int textWidth = width - margins.left() - margins.right();
    for (const QToolButton *button : {tryNowButton_, dismissButton_})
        if (!button->isHidden())
            textWidth -= button->width() + layout()->spacing();
    return std::max(kHeight, messageField_->heightForWidth(textWidth) + 2 * kTextPadding);
}

void MRXCustomToastView::timerTick()
{
    if (startTime_ < reconnectTime_) {
        tryNowButton_->show();
        ++startTime_;
        showText(QStringLiteral("%1 %2 %3")
                     .arg(StringTable::text(QStringLiteral("connecting_in")))
                     .arg(reconnectTime_ - startTime_)
                     .arg(StringTable::text(QStringLiteral("ReconnectMsg2"))));
        return;
    }
    tryNowButton_->hide();
    showText(countdownMessage_ + QStringLiteral("..."));
}

void MRXCustomToastView::endLifetime()
{
    hideMessage();
    emit lifetimeEnded();
}

void MRXCustomToastView::tryConnectionNow()
{
    reconnectTimer_.stop();
    if (environment_.reconnectNow)
        environment_.reconnectNow();
}

void MRXCustomToastView::showText(const QString &text)
{
    messageField_->setText(text);
    messageField_->setAccessibleName(text);
    emit shownTextChanged();
}

void MRXCustomToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kToastRed);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

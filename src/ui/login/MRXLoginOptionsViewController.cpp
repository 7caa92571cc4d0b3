#include "ui/login/MRXLoginOptionsViewController.h"

#include "base/StringTable.h"
#include "services/Colors.h"
#include "ui/controls/MRXCustomButton.h"
#include "ui/controls/MRXCustomLine.h"
#include "ui/controls/TextLinkView.h"

#include <QLabel>
#include <QVBoxLayout>

MRXLoginOptionsViewController::MRXLoginOptionsViewController(std::function<QTime()> currentTime, QWidget *parent)
    : QWidget(parent)
    , currentTime_(std::move(currentTime))
    , greetingsField_(new QLabel(this))
    , ssoSignInButton_(new MRXCustomButton(this))
    , manualButtonBgView_(new TextLinkView(StringTable::text(QStringLiteral("explicit_configuration")), this))
{
    setObjectName(QStringLiteral("MRXLoginOptionsViewController"));

    greetingsField_->setObjectName(QStringLiteral("greetingsField"));
    QFont greetingFont(QStringLiteral("Roboto Light"));
    greetingFont.setPointSize(24);
    greetingsField_->setFont(greetingFont);
    greetingsField_->setAlignment(Qt::AlignCenter);

    auto *greetingsSubTitle = new QLabel(StringTable::text(QStringLiteral("please_login_to_manage_calls")), this);
    greetingsSubTitle->setObjectName(QStringLiteral("greetingsSubTitle"));
    greetingsSubTitle->setAlignment(Qt::AlignCenter);
    greetingsSubTitle->setWordWrap(true);

    ssoSignInButton_->setObjectName(QStringLiteral("SSOSignInButton"));
    ssoSignInButton_->setProperty("tag", kSingleSignOnTag);
    ssoSignInButton_->getButtonWithBackgroundColor(Colors::colorWithHexString(QStringLiteral("4baa39")), Qt::white);
    ssoSignInButton_->updateTitle(StringTable::text(QStringLiteral("login")));
    ssoSignInButton_->setAccessibleName(ssoSignInButton_->text());
    connect(ssoSignInButton_, &QPushButton::clicked, this,
            [this] { emit userDidSelectSignInOption(ssoSignInButton_->property("tag").toInt()); });

    manualButtonBgView_->setObjectName(QStringLiteral("manualButtonBgView"));
    manualButtonBgView_->titleLabel()->setObjectName(QStringLiteral("manualButtonTitleLabel"));
    manualButtonBgView_->underline()->setObjectName(QStringLiteral("manualButtonUnderline"));
    connect(manualButtonBgView_, &MRXCustomColorView::userDidClickOnView, this,
            [this] { emit userDidSelectSignInOption(kManualFormOption); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 60);
    layout->addStretch(2);
    layout->addWidget(greetingsField_);
    layout->addWidget(greetingsSubTitle);
    layout->addSpacing(32);
    layout->addWidget(ssoSignInButton_);
    layout->addSpacing(12);
    layout->addWidget(manualButtonBgView_, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    setTabOrder(ssoSignInButton_, manualButtonBgView_);
}

QString MRXLoginOptionsViewController::greetingKeyForTime(const QTime &time)
{
    if (time.hour() < 12)
        return QStringLiteral("good_morning");
    if (time.hour() < 16)
        return QStringLiteral("good_afternoon");
    return QStringLiteral("good_evening");
}

void MRXLoginOptionsViewController::handleNetworkAvailability(bool reachable)
{
    if (reachable)
        emit verifyAndInitiateLogin();
}

void MRXLoginOptionsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    greetingsField_->setText(QStringLiteral("%1!").arg(StringTable::text(greetingKeyForTime(currentTime_()))));
    greetingsField_->setAccessibleName(greetingsField_->text());
}

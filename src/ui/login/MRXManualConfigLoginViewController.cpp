#include "ui/login/MRXManualConfigLoginViewController.h"

#include "base/StringTable.h"
#include "base/StringUtilities.h"
#include "services/Colors.h"
#include "ui/controls/MRXCustomButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MRXManualConfigLoginViewController::MRXManualConfigLoginViewController(const StoredChoices &stored, QWidget *parent)
    : QWidget(parent)
    , errorMessageField_(new QLabel(this))
    , staySignedInButton_(new QCheckBox(StringTable::text(QStringLiteral("stay_signed_in")), this))
    , signInButton_(new MRXCustomButton(this))
    , backButton_(new MRXCustomButton(this))
    , form_(new QFormLayout)
{
    setObjectName(QStringLiteral("MRXManualConfigLoginViewController"));
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setRowWrapPolicy(QFormLayout::WrapAllRows);

    emailField_ = addField(QStringLiteral("emailField"), QStringLiteral("email_label"), QStringLiteral("email_address"),
                           stored.email);
    passwordField_ = addField(QStringLiteral("passwordField"), QStringLiteral("password_label"),
                              QStringLiteral("password"), stored.password);
    passwordField_->setEchoMode(QLineEdit::Password);
    accountField_ = addField(QStringLiteral("accountField"), QStringLiteral("account_label"),
                             QStringLiteral("account_name"), stored.account);
    emailField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);

    errorMessageField_->setObjectName(QStringLiteral("errorMessageField"));
    errorMessageField_->setWordWrap(true);
    errorMessageField_->setStyleSheet(QStringLiteral("color: #c0141b;"));
    errorMessageField_->setAccessibleDescription(StringTable::text(QStringLiteral("accessible_form_error")));

    staySignedInButton_->setObjectName(QStringLiteral("staySignedInButton"));
    staySignedInButton_->setChecked(stored.staySignedIn);
    staySignedInButton_->setAccessibleName(staySignedInButton_->text());

    signInButton_->setObjectName(QStringLiteral("signInButton"));
    signInButton_->getButtonWithBackgroundColor(Colors::colorWithHexString(QStringLiteral("4baa39")), Qt::white);
    signInButton_->updateTitleColor(Qt::white);
    signInButton_->updateTitle(StringTable::text(QStringLiteral("login")));
    signInButton_->setAccessibleName(signInButton_->text());
    signInButton_->setDefault(true);
    connect(signInButton_, &QPushButton::clicked, this, &MRXManualConfigLoginViewController::signIn);

    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->getButtonWithBackgroundColor(Qt::white, Colors::colorWithHexString(QStringLiteral("0066ff")));
    backButton_->updateTitle(StringTable::text(QStringLiteral("back_to_options")));
    backButton_->setAccessibleName(backButton_->text());
    connect(backButton_, &QPushButton::clicked, this, &MRXManualConfigLoginViewController::backToOptions);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backButton_);
    buttons->addStretch();
    buttons->addWidget(signInButton_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 60);
    layout->addStretch(1);
    layout->addLayout(form_);
    layout->addWidget(staySignedInButton_);
    layout->addWidget(errorMessageField_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch(2);

    setTabOrder(emailField_, passwordField_);
    setTabOrder(passwordField_, accountField_);
    setTabOrder(accountField_, staySignedInButton_);
    // Left to right: Back, then the form's default button.
    setTabOrder(staySignedInButton_, backButton_);
    setTabOrder(backButton_, signInButton_);
    setFocusProxy(emailField_);
}

QLineEdit *MRXManualConfigLoginViewController::addField(const QString &name, const QString &labelKey,
                                                        const QString &placeholderKey, const QString &value)
{
    auto *field = new QLineEdit(value, this);
    field->setObjectName(name);
    field->setPlaceholderText(StringTable::text(placeholderKey));
    field->setAccessibleName(StringTable::text(labelKey));
    auto *label = new QLabel(StringTable::text(labelKey), this);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setBuddy(field);
    form_->addRow(label, field);
    connect(field, &QLineEdit::returnPressed, this, &MRXManualConfigLoginViewController::signIn);
    return field;
}

std::optional<QString> MRXManualConfigLoginViewController::handleCredentialValidationWithUserEmail(
    const QString &email, const QString &password, const QString &account)
{
    if (email.isEmpty())
        return QStringLiteral("enter_email_address");
    if (!StringUtilities::isValidEmail(email))
        return QStringLiteral("invalid_email_address");
    if (password.isEmpty())
        return QStringLiteral("enter_password");
    if (account.isEmpty())
        return QStringLiteral("enter_account_details");
    return std::nullopt;
}

void MRXManualConfigLoginViewController::fillStoredPassword(const QString &password, const QString &email,
                                                            const QString &account)
{
    if (passwordField_->isModified() || !passwordField_->text().isEmpty())
        return;
    if (emailField_->text() != email || accountField_->text() != account)
        return;
    passwordField_->setText(password);
}

void MRXManualConfigLoginViewController::signIn()
{
    const auto problem
        = handleCredentialValidationWithUserEmail(emailField_->text(), passwordField_->text(), accountField_->text());
    if (problem) {
        errorMessageField_->setText(StringTable::text(*problem));
        return;
    }
    errorMessageField_->clear();
    emit userDidInitiateLogin(emailField_->text(), passwordField_->text(), accountField_->text(),
                              staySignedInButton_->isChecked());
}

void MRXManualConfigLoginViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit backToOptions();
        return;
    }
    QWidget::keyPressEvent(event);
}

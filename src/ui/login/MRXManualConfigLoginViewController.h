#pragma once

#include <QWidget>

#include <optional>

class MRXCustomButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// The manual sign-in form: e-mail, password and account, checked before anything is sent.
class MRXManualConfigLoginViewController : public QWidget {
    Q_OBJECT
public:
    struct StoredChoices {
        QString email;
        QString password;
        QString account;
        bool staySignedIn = false;
    };

    explicit MRXManualConfigLoginViewController(const StoredChoices &stored, QWidget *parent = nullptr);

    // The string-table key of the first rule the input breaks, none when it passes.
    static std::optional<QString> handleCredentialValidationWithUserEmail(const QString &email, const QString &password,
                                                                          const QString &account);

    // The password the keyring answered with for this e-mail and account, unless the user has typed
    // in the password field meanwhile, or the e-mail or account field no longer holds what it was
    // read for: a late answer must not go with another account.
    void fillStoredPassword(const QString &password, const QString &email, const QString &account);

    void handleNetworkAvailability(bool) { }
    void signIn();

    QLineEdit *emailField() const { return emailField_; }
    QLineEdit *passwordField() const { return passwordField_; }
    QLineEdit *accountField() const { return accountField_; }
    QLabel *errorMessageField() const { return errorMessageField_; }
    QCheckBox *staySignedInButton() const { return staySignedInButton_; }
    MRXCustomButton *signInButton() const { return signInButton_; }
    MRXCustomButton *backButton() const { return backButton_; }

signals:
    void userDidInitiateLogin(const QString &email, const QString &password, const QString &account, bool staySignedIn);
    void backToOptions();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *addField(const QString &name, const QString &labelKey, const QString &placeholderKey,
                        const QString &value);

    QLineEdit *emailField_ = nullptr;
    QLineEdit *passwordField_ = nullptr;
    QLineEdit *accountField_ = nullptr;
    QLabel *errorMessageField_;
    QCheckBox *staySignedInButton_;
    MRXCustomButton *signInButton_;
    MRXCustomButton *backButton_;
    class QFormLayout *form_;
};

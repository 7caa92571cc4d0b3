#pragma once

#include "services/User.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// One contact's labelled numbers for a transfer: choosing one posts "ContactDidSelectNotification"
// with that number. Laid over the contact picker until the user goes back.
class MRXContactDetailViewController : public QWidget {
    Q_OBJECT
public:
    static inline const QString kContactDidSelectNotification = QStringLiteral("ContactDidSelectNotification");
    static constexpr int kRowHeight = 70;

    MRXContactDetailViewController(const UserPtr &contact, int contactViewType, QWidget *parent = nullptr);

    const UserPtr &currentUser() const { return currentUser_; }
    ElidedLabel *displayNameLabel() const { return displayName_; }
    ElidedLabel *lastNameLabel() const { return lastName_; }
    QPushButton *backButton() const { return backButton_; }
    // The number buttons, one per row, with the label word each row shows.
    QList<ElidedButton *> numberButtons() const { return numberButtons_; }
    QStringList rowLabels() const { return rowLabels_; }

    void didSelectContactWithPhoneNumber(const QString &number);

private:
    void addRow(QVBoxLayout *rows, const QString &label, const QString &number);

    UserPtr currentUser_;
    QPushButton *backButton_;
    ElidedLabel *displayName_;
    ElidedLabel *lastName_;
    QList<ElidedButton *> numberButtons_;
    QStringList rowLabels_;
};

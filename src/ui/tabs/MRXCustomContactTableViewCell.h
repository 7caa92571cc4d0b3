#pragma once

#include "services/User.h"
#include "ui/controls/ElidedButton.h"
#include "ui/controls/ElidedLabel.h"

#include <QWidget>

#include <array>
#include <functional>

class MRXRootScreen;
class QLabel;
class QPushButton;
class QToolButton;
class QUrl;

// The expanded row of the contacts tab: up to three numbers with their labels and the e-mail
// address as link-like buttons (a number calls, the address opens a new mail), the favourite star
// and the source tags. Only the one expanded row is such a widget.
class MRXCustomContactTableViewCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNumberSlots = 3;
    static inline const QString kPlaceholder = QStringLiteral("....");

    // The banner of an unusable address goes to the root screen; a mail address to openUrl.
    MRXCustomContactTableViewCell(MRXRootScreen &rootScreen, std::function<void(const QUrl &)> openUrl,
                                  QWidget *parent = nullptr);

    void setUser(const UserPtr &user, int listType);
    const UserPtr &user() const { return user_; }

    ElidedButton *numberButton(int slot) const { return numberButtons_.at(slot); }
    ElidedLabel *numberLabel(int slot) const { return numberLabels_.at(slot); }
    ElidedButton *emailButton() const { return emailButton_; }
    QToolButton *favoriteButton() const { return favoriteButton_; }
    QLabel *corporateLabel() const { return corporateLabel_; }
    QLabel *personalContactLabel() const { return personalContactLabel_; }

signals:
    void didInitiateCallToNumber(const QString &number);
    void didChangeFavoriteStateTo(bool favorite, const UserPtr &user);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSlot(int slot, const QString &label, const QString &number, bool enabled);
    void favoriteSelected();
    void emailButtonPressed();
    void setFavoriteState(bool favorite);
    static void setLinkColor(QPushButton *button, bool hovered);

    UserPtr user_;
    ElidedLabel *nameLabel_;
    std::array<ElidedLabel *, kNumberSlots> numberLabels_{};
    std::array<ElidedButton *, kNumberSlots> numberButtons_{};
    ElidedButton *emailButton_;
    QToolButton *favoriteButton_;
    QLabel *corporateLabel_;
    QLabel *personalContactLabel_;
    MRXRootScreen &rootScreen_;
    std::function<void(const QUrl &)> openUrl_;
};

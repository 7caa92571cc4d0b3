#pragma once

#include "ui/RootScreenWidget.h"

#include <QPointer>

#include <array>
#include <optional>

class MRXBadgeView;
class MRXCustomTabViewButton;
class ProfileHeader;
class QStackedWidget;

// The main window's root screen: the profile header, the four tabs with their button strip,
// the voicemail button with its badge, the toast banner and the place where call screens
// cover the tabs.
class ViewController : public RootScreenWidget {
    Q_OBJECT
public:
    enum TabIndex { SettingsTab = 0, ContactsTab = 1, RecentsTab = 2, DialpadTab = 3 };
    static constexpr int kTabCount = 4;
    static constexpr int kHeaderHeight = 60;
    static constexpr int kTabStripHeight = 52;

    explicit ViewController(const ScreenEnvironment &environment, QWidget *parent = nullptr);

    // Root-screen side.
    bool showVoicemailButton(bool show) override;
    bool didLogout() override;
    bool showToastWithMessage(const QString &message, bool actionButton, int toastType, int reconnectDuration) override;
    void performLogoutForType(unsigned type) override;

    // Sign-in results.
    bool userDidSignout() override;
    bool didAbortConnectionSuccessfully() override;
    bool userDidSuccessfullyRegister() override;
    bool didFailToRegisterWithError(const Error &error, const QString &title, const QString &description) override;
    bool userDidFailToLogout(const Error &error, const QString &title, const QString &description) override;

    // The tab a screen of its own can fill; an empty placeholder until then.
    void setTabContent(int index, QWidget *content);
    // A call screen laid over the tabs, and its removal (back to the tab the user chose).
    void showCallOverlay(QWidget *callScreen);
    void removeCallOverlay();
    QWidget *callOverlay() const { return callOverlay_; }

    void proceedToSelectTabItemAtIndex(int index);
    // Shows a tab for the program's own reasons (a call moved into the dial pad), leaving the
    // user's choice to come back to.
    void showTabWithoutChoosing(int index);
    void updateProfilePostSuccessfulLogin();
    void showLogoutState();
    void updateVoicemailBadgeWithCount(const std::optional<QString> &count);
    void voicemailButtonPressed();

    // Gives the keyboard focus to the shown tab's first useful control (the contacts list).
    void focusSelectedTab();
    int selectedTab() const;
    MRXCustomTabViewButton *tabButton(int index) const { return tabButtons_.at(index); }
    MRXCustomTabViewButton *voicemailTabButton() const { return voicemailTabButton_; }
    MRXBadgeView *badgeTextView() const { return badgeTextView_; }
    ProfileHeader *header() const { return header_; }

protected:
    QWidget *toastHost() override;
    QRect toastGeometry(const MRXCustomToastView &banner) const override;
    void showEvent(QShowEvent *event) override;

private:
    void addTabBar();
    void setupTabBarButton(MRXCustomTabViewButton *button, const QString &titleKey, const QString &image,
                           const QString &selectedImage);
    void tabItemSelected(int index);
    void setTabViewButtonEnableStateTo(bool enabled);
    void didUpdateVMBadgeWithCount();
    void reachabilityChanged();
    // The string-table key that says why the voicemail box has no number.
    QString voicemailMissingReason() const;
    void orderTabStripAfterPages();
    void showLoginWindow();
    void placeBadge();
    void hidePagesUnderCallOverlay();

    ProfileHeader *header_;
    QWidget *tabArea_;
    QStackedWidget *tabViewCtrl_;
    QPointer<QWidget> callOverlay_;
    // Follows the focus while a field under the call screen keeps it.
    QPointer<QObject> coveredPagesWatch_;
    std::array<MRXCustomTabViewButton *, kTabCount> tabButtons_{};
    MRXCustomTabViewButton *voicemailTabButton_;
    MRXBadgeView *badgeTextView_;
    int tabItemTypeSelected_ = ContactsTab;
    int lastSelectedTabIndex_ = 0;
};

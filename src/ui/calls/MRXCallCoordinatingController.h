#pragma once

#include "engine/calls/CallCoordinating.h"
#include "engine/calls/CallStartRefusal.h"
#include "services/User.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class AppManager;
class ApplicationWindowAccess;
class CallScreenHost;
class CallStateManager;
class DesktopNotifier;
class MRXCallCoordinatingControllerDelegate;
class MRXContactsManager;
class MRXRootScreen;
class MRXVoIPCallManager;
class RingTone;

// Where call events become what the user sees and hears: the call screens, the notification and
// ring tone of a ringing call, the history entries of outgoing and missed calls, and the toasts of
// failed calls and transfers. The engine's call-state manager hands it every call event.
class MRXCallCoordinatingController : public QObject, public CallCoordinating {
    Q_OBJECT
public:
    static inline const QString kUpdateHistoryNotification = QStringLiteral("Update History");
    static inline const QString kLastDialedNumberKey = QStringLiteral("lastDialedNumber");

    struct Dependencies {
        MRXVoIPCallManager &calls;
        CallStateManager &callState;
        MRXContactsManager &contacts;
        AppManager &appManager;
        MRXRootScreen &rootScreen;
        RingTone &ringTone;
        DesktopNotifier &notifier;
        ApplicationWindowAccess &window;
        std::function<bool()> isNetworkReachable;
        std::chrono::milliseconds transferToastDelay{500};
        // How often a ringing call is checked for still being listed: a call whose end was never
        // reported must not ring on.
        std::chrono::milliseconds ringCheckInterval{1000};
    };

    explicit MRXCallCoordinatingController(Dependencies dependencies, QObject *parent = nullptr);
    ~MRXCallCoordinatingController() override;

    // Not owned; none while the login window is shown.
    void setCallScreenHost(CallScreenHost *host) { host_ = host; }
    void setDelegate(MRXCallCoordinatingControllerDelegate *delegate) { delegate_ = delegate; }

    void presentCall(const MRXVoIPCallPtr &call) override;
    void updateCall(const MRXVoIPCallPtr &call) override;
    void shouldUpdateCallStatistics(const MRXCallStatistics &statistics) override;
    void shouldUpdateCallTime(const QString &callTime) override;
    void transferCompletedWithToastMessage(const QString &message) override;

    // contact or extension may be missing, not both; the call type is not used.
    void initiateOutgoingCallWithContact(const UserPtr &contact, const QString &extension, const QString &callType);
    // Tells the user why a call did not start.
    void refuseCallStart(CallStartRefusal refusal);

    // Stops the ring tone and withdraws the notification of the ringing call (sign-out, network loss).
    void stopRinging();

    bool isRinging() const { return !ringingCallId_.isNull(); }
    bool hasNotification() const { return !callNotification_.isNull(); }

private:
    void activateApplicationWindow();
    void postBackgroundNotificationIfNeeded(const UserPtr &contact, const QString &displayName, const QString &callId);
    void playRingTone();
    void proceedWithIncomingCall(const UserPtr &contact);
    void callDisconnected(const MRXVoIPCallPtr &call);
    void endCallsLocally();
    void removeDeliveredNotification();
    void stopTone();
    void notificationActionInvoked(const QString &callId, const QString &actionKey);
    void reachabilityChanged();
    void checkRingingCallIsListed();
    void showToast(const QString &message);

    Dependencies deps_;
    CallScreenHost *host_ = nullptr;
    MRXCallCoordinatingControllerDelegate *delegate_ = nullptr;
    QString callNotification_; // the call id the notification was posted for
    QString ringingCallId_;
    QTimer ringCheck_;
};

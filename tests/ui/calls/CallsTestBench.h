#pragma once

#include "engine/calls/FakeSipCallOperations.h"

#include "signin/MRXNetworkMonitor.h"
#include "support/TempDataFolder.h"
#include "support/callwindow/CallWindowRig.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The SIP side, made before the rig that works over it.
struct ScriptedSipSide {
    TempDataFolder dataFolder;
    FakeSipCallOperations sip;
};

// The call side of the window over a scripted SIP side.
class CallsTestBench : public ::testing::Test, protected ScriptedSipSide, public CallWindowRig {
protected:
    static constexpr int kCallId = 7;

    CallsTestBench()
        : CallWindowRig(sip)
    {
        NotificationCenter::defaultCenter().addObserver(&historyObserver,
                                                        MRXCallCoordinatingController::kUpdateHistoryNotification,
                                                        [this](const Notification &) { ++historyUpdates; });
    }

    int historyUpdates = 0; // "Update History" posts seen
    QObject historyObserver;

    void networkGoes()
    {
        networkUp = false;
        NotificationCenter::defaultCenter().post(MRXNetworkMonitor::stateChangedNotificationName());
    }

    void incomingCall(int callId = kCallId) { callManager.didRecieveIncomingCall(callInfo(callId, 2)); }
    void callState(int state, int statusCode = 0, int callId = kCallId)
    {
        callManager.callStateChangedForCall(callInfo(callId, state, statusCode));
    }
    // Dials through the keypad's call button; the SIP side accepts the placement.
    void dial(const QString &number)
    {
        sip.placement = callInfo(kCallId, 1);
        clickCall(number);
    }
    // Buttons and fields in the window without a name for screen readers.
    QStringList unnamedControls() const
    {
        QStringList unnamed;
        for (const QWidget *widget : window.findChildren<QWidget *>())
            if ((qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget))
                && widget->accessibleName().isEmpty())
                unnamed << widget->objectName();
        return unnamed;
    }
    // Two colleagues in the corporate directory, as the contact picker lists them.
    void loadDirectory()
    {
        const auto entry = [](const char *id, const char *first, const char *last, const char *extension) {
            return QVariantMap{{"id", id}, {"first_name", first}, {"last_name", last}, {"presence_id", extension}};
        };
        contacts.createContactsFromList(
            {entry("u-bob", "Bob", "Baker", "1001"), entry("u-cleo", "Cleo", "Chen", "1004")},
            QStringLiteral("me@example.test"));
    }
    void connectOutgoingCall(const QString &number = QStringLiteral("1001"))
    {
        dial(number);
        callState(3);
        callState(5);
    }
};

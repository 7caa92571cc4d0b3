#pragma once

#include "support/signin/KazooServerTest.h"
#include "support/signin/SignInRig.h"
#include "support/windows/ScriptedSingleSignOn.h"

#include "assembly/RootScreenRole.h"
#include "base/NotificationCenter.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "ui/ScreenEnvironment.h"

#include <QWidget>

#include <memory>

// The real sign-in manager and connection manager over the fake Kazoo server on 127.0.0.1:443
// (the test runs in a network namespace of its own), with the SIP side scripted by the test and
// the network state a flag the test flips. Screens get their environment from here: the calls they
// start are recorded at the entry of the call road, and the call list answers what callRefusal_
// says.
class ShellTestBench : public KazooServerTest {
protected:
    static constexpr char kEmail[] = "alice@example.test";
    static constexpr char kPassword[] = "pw";

    void SetUp() override
    {
        KazooServerTest::SetUp();
        rig_.assemble();
    }

    quint16 serverPort() const override { return 443; }

    ScreenEnvironment environment() { return environment(singleSignOn_); }

    ScreenEnvironment environment(SingleSignOn &singleSignOn)
    {
        return {.loginManager = *rig_.login,
                .appManager = *rig_.app,
                .rootScreen = rootScreen_,
                .voipCallManager = calls_,
                .contacts = *rig_.contacts,
                .singleSignOn = singleSignOn,
                .isNetworkReachable = rig_.networkReachable(),
                .reconnectNow = [this] { ++reconnections_; },
                .unreadVoicemailCount = [this] { return unread_; },
                .placeCall =
                    [this](const QString &number, const UserPtr &entry) {
                        voicemailCalls_ << number;
                        voicemailEntryNames_ << (entry ? entry->displayName : QString());
                    },
                .currentTime = [this] { return now_; },
                .headerFade = std::chrono::milliseconds(0)};
    }

    QString accountText() const { return QStringLiteral("acme:") + server_.officeHost(); }

    void setNetwork(bool up)
    {
        rig_.networkUp = up;
        NotificationCenter::defaultCenter().post(MRXNetworkMonitor::stateChangedNotificationName());
    }

    // Controls a keyboard user can reach that a screen reader could not name.
    static QStringList unnamedControls(const QWidget &root)
    {
        QStringList unnamed;
        for (const QWidget *widget : root.findChildren<QWidget *>())
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->accessibleName().isEmpty())
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        return unnamed;
    }

    int authRequests() const { return server_.requestsTo(QStringLiteral("/v1/user_auth")).size(); }

    RootScreenRole rootScreen_;
    ScriptedSingleSignOn singleSignOn_;
    std::function<CallStartRefusal()> callRefusal_ = [] { return CallStartRefusal::None; };
    MRXVoIPCallManager calls_{[](const QString &) { return MRXCallPtr(); }, [this] { return callRefusal_(); }};
    SignInRig rig_{rootScreen_, wrapper_};
    int reconnections_ = 0;
    std::optional<QString> unread_;
    QStringList voicemailCalls_;
    QStringList voicemailEntryNames_;
    QTime now_{10, 0};
};

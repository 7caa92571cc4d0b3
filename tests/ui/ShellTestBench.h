#pragma once

#include "support/signin/KazooServerTest.h"
#include "support/signin/SignInRig.h"

#include "base/NotificationCenter.h"
#include "services/RootScreenRole.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSSOConfigLoginDelegates.h"
#include "ui/ScreenEnvironment.h"
#include "ui/SingleSignOn.h"

#include <QWidget>

#include <memory>

// Single sign-on played by the test: it records what the window asks and lets the test answer.
class ScriptedSingleSignOn : public SingleSignOn {
public:
    bool startAuthorization(MRXSSOConfigLoginDelegates *d) override
    {
        delegate = d;
        ++starts;
        return true;
    }
    void cancelAuthorization() override
    {
        ++cancels;
        if (delegate)
            delegate->backToOptions();
    }
    bool handleAuthURL(const QUrl &) override { return false; }
    void deleteSavedRecord() override { ++deletions; }

    MRXSSOConfigLoginDelegates *delegate = nullptr;
    int starts = 0;
    int cancels = 0;
    int deletions = 0;
};

// The real sign-in manager and connection manager over the fake Kazoo server on 127.0.0.1:443
// (the test runs in a network namespace of its own), with the SIP side scripted by the test and
// the network state a flag the test flips. Screens get their environment from here.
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

    ScreenEnvironment environment()
    {
        ScreenEnvironment environment;
        environment.loginManager = rig_.login.get();
        environment.appManager = rig_.app.get();
        environment.rootScreen = &rootScreen_;
        environment.contacts = rig_.contacts.get();
        environment.singleSignOn = &singleSignOn_;
        environment.isNetworkReachable = rig_.networkReachable();
        environment.reconnectNow = [this] { ++reconnections_; };
        environment.unreadVoicemailCount = [this] { return unread_; };
        environment.placeCall = [this](const QString &number, const UserPtr &entry) {
            voicemailCalls_ << number;
            voicemailEntryNames_ << (entry ? entry->displayName : QString());
        };
        environment.currentTime = [this] { return now_; };
        environment.headerFade = std::chrono::milliseconds(0);
        return environment;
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
    SignInRig rig_{rootScreen_, wrapper_};
    int reconnections_ = 0;
    std::optional<QString> unread_;
    QStringList voicemailCalls_;
    QStringList voicemailEntryNames_;
    QTime now_{10, 0};
};

#pragma once

#include "support/signin/KazooServerTest.h"

#include "assembly/RootScreenRole.h"
#include "base/NotificationCenter.h"
#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXNetworkMonitor.h"
#include "signin/MRXSSOConfigLoginDelegates.h"
#include "signin/MRXSettingsManager.h"
#include "signin/SipRegistrationService.h"
#include "ui/ScreenEnvironment.h"
#include "ui/SingleSignOn.h"

#include <QWidget>

#include <memory>

// The SIP side of a sign-in, played by the test: it keeps the listener so the test can report the outcome.
class ScriptedSipRegistration : public SipRegistrationService {
public:
    void initiateSIPRegistration(const MRXSIPLoginCredentials &, SipRegistrationListener *l) override
    {
        ++registrations;
        listener = l;
    }
    void proceedForUnregistration() override { ++unregistrations; }

    int registrations = 0;
    int unregistrations = 0;
    SipRegistrationListener *listener = nullptr;
};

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
        contacts_ = std::make_unique<MRXContactsManager>(app_);
        connection_ = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
            sip_, *contacts_, app_, rootScreen_, wrapper_, [this] { return networkUp_; }, std::chrono::milliseconds(1)});
        makeLoginManager();
    }

    quint16 serverPort() const override { return 443; }

    // A new sign-in manager reads the stored choices again, as a new start of the program would.
    void makeLoginManager()
    {
        login_ = std::make_unique<MRXLoginManager>(
            MRXLoginManager::Dependencies{*connection_, app_, rootScreen_, [this] { return networkUp_; }});
    }

    ScreenEnvironment environment()
    {
        ScreenEnvironment environment;
        environment.loginManager = login_.get();
        environment.appManager = &app_;
        environment.rootScreen = &rootScreen_;
        environment.contacts = contacts_.get();
        environment.singleSignOn = &singleSignOn_;
        environment.isNetworkReachable = [this] { return networkUp_; };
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
        networkUp_ = up;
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

    ScriptedSipRegistration sip_;
    AppManager app_;
    RootScreenRole rootScreen_;
    ScriptedSingleSignOn singleSignOn_;
    std::unique_ptr<MRXContactsManager> contacts_;
    std::unique_ptr<MRXSettingsManager> connection_;
    std::unique_ptr<MRXLoginManager> login_;
    bool networkUp_ = true;
    int reconnections_ = 0;
    std::optional<QString> unread_;
    QStringList voicemailCalls_;
    QStringList voicemailEntryNames_;
    QTime now_{10, 0};
};

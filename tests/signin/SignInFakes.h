#pragma once

#include "engine/registration/MRXSIPLoginCredentials.h"
#include "signin/MRXLoginManagerDelegate.h"
#include "signin/MRXRootScreen.h"
#include "signin/SipRegistrationService.h"

#include <QStringList>

// The SIP side of a sign-in, played by the test: it records what it is asked and lets the
// test report the outcome through the listener.
class FakeSipRegistration : public SipRegistrationService {
public:
    void initiateSIPRegistration(const MRXSIPLoginCredentials &credentials, SipRegistrationListener *l) override
    {
        registrations << credentials.username() + "/" + credentials.password() + "@" + credentials.realm() + " via "
                + credentials.proxy();
        listener = l;
    }
    void proceedForUnregistration() override { ++unregistrations; }

    QStringList registrations;
    int unregistrations = 0;
    SipRegistrationListener *listener = nullptr;
};

// A root screen that records the toasts and the voicemail button.
class RecordingRootScreen : public MRXRootScreen {
public:
    bool showToastWithMessage(const QString &message, bool action, int type, int duration) override
    {
        calls << QStringLiteral("toast %1 %2 %3 %4").arg(message).arg(action).arg(type).arg(duration);
        return true;
    }
    bool removeToastView() override
    {
        calls << "remove toast";
        return true;
    }
    bool showVoicemailButton(bool shown) override
    {
        calls << QStringLiteral("voicemail %1").arg(shown);
        return true;
    }
    QStringList calls;
};

// Records the sign-in manager's reports to the screens.
class RecordingLoginDelegate : public MRXLoginManagerDelegates {
public:
    bool userDidSignout() override { return record("signout"); }
    bool userDidSuccessfullyRegister() override { return record("registered"); }
    bool didAbortConnectionSuccessfully() override { return record("aborted"); }
    bool didFindNoStoredPassword() override { return record("no stored password"); }
    bool didFailToRegisterWithError(const Error &error, const QString &, const QString &description) override
    {
        return record(QStringLiteral("failed %1 %2").arg(error.code).arg(description));
    }
    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
    QStringList calls;
};

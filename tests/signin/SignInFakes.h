/*
 * Test doubles for the root screen and the sign-in delegate. Each override appends one readable
 * text line to a public `calls` list and returns true. A test can then compare the whole sequence
 * of calls against expected strings.
 */
#pragma once

#include "support/signin/FakeSipRegistration.h"

#include "services/MRXRootScreen.h"
#include "signin/MRXLoginManagerDelegate.h"

#include <QStringList>

// A root screen that records the toasts and the voicemail button.
class RecordingRootScreen : public MRXRootScreen {
public:
    bool showToastWithMessage(const QString &message, bool action, int type, int duration) override
    {
        // Arguments are formatted in order, and a bool prints as a number. For example, message
        // "Hi", action true, type 2 and duration 3000 give "toast Hi 1 2 3000".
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
    // The unnamed middle string is ignored; only the error code and the description are recorded.
    bool didFailToRegisterWithError(const Error &error, const QString &, const QString &description) override
    {
        return record(QStringLiteral("failed %1 %2").arg(error.code).arg(description));
    }
    // Returns true so that each delegate override can return its result directly.
    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
    QStringList calls;
};

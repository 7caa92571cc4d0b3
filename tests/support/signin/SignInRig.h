#pragma once

#include "support/signin/FakeSipRegistration.h"

#include "services/AppManager.h"
#include "services/MRXContactsManager.h"
#include "signin/MRXLoginManager.h"
#include "signin/MRXSettingsManager.h"

#include <chrono>
#include <functional>
#include <memory>

class MRXNetworkWrapper;
class MRXRootScreen;

// The sign-in stack as the program assembles it (app manager, contacts, connection manager,
// sign-in manager) over a SIP side played by the test, a root screen of the test's choosing
// and a network state the test sets.
class SignInRig {
public:
    struct Options {
        // The length of one second of reconnection back-off.
        std::chrono::milliseconds reconnectSecond{1};
        // A test of the connection manager alone drives it without a sign-in manager.
        bool withLoginManager = true;
    };

    SignInRig(MRXRootScreen &rootScreen, MRXNetworkWrapper &wrapper);
    // The managers hold on to the rig's SIP side and network state: it stays where it was made.
    SignInRig(const SignInRig &) = delete;
    SignInRig &operator=(const SignInRig &) = delete;

    // Makes every manager anew over the same SIP side and stored choices, as a new start of the
    // program does; the managers of an earlier assembly are gone.
    void assemble(Options options);
    void assemble();
    // A new sign-in manager only: it reads the stored choices again.
    void remakeLoginManager();

    std::function<bool()> networkReachable();

    bool networkUp = true;
    FakeSipRegistration sip;
    std::unique_ptr<AppManager> app;
    std::unique_ptr<MRXContactsManager> contacts;
    std::unique_ptr<MRXSettingsManager> connection;
    std::unique_ptr<MRXLoginManager> login;

private:
    MRXRootScreen &rootScreen_;
    MRXNetworkWrapper &wrapper_;
};

#include "support/signin/SignInRig.h"

SignInRig::SignInRig(MRXRootScreen &rootScreen, MRXNetworkWrapper &wrapper)
    : rootScreen_(rootScreen)
    , wrapper_(wrapper)
{
}

void SignInRig::assemble(Options options)
{
    // Each manager holds on to the ones made before it: they go in the opposite order.
    login.reset();
    connection.reset();
    contacts.reset();
    app = std::make_unique<AppManager>();
    contacts = std::make_unique<MRXContactsManager>(*app);
    connection = std::make_unique<MRXSettingsManager>(MRXSettingsManager::Dependencies{
        sip, *contacts, *app, rootScreen_, wrapper_, networkReachable(), options.reconnectSecond});
    if (options.withLoginManager)
        remakeLoginManager();
}

void SignInRig::assemble()
{
    assemble(Options{});
}

void SignInRig::remakeLoginManager()
{
    login.reset();
    login = std::make_unique<MRXLoginManager>(
        MRXLoginManager::Dependencies{*connection, *app, rootScreen_, networkReachable()});
}

std::function<bool()> SignInRig::networkReachable()
{
    return [this] { return networkUp; };
}

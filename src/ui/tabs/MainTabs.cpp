#include "ui/tabs/MainTabs.h"

#include "assembly/RootScreenRole.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/ScreenEnvironment.h"
#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/SettingsViewController.h"

namespace MainTabs {

TabEnvironment environmentFor(const ScreenEnvironment &screen)
{
    TabEnvironment tabs;
    tabs.contacts = screen.contacts;
    tabs.appManager = screen.appManager;
    tabs.loginManager = screen.loginManager;
    tabs.rootScreen = screen.rootScreen;
    tabs.isNetworkReachable = screen.isNetworkReachable;
    if (screen.placeCall)
        tabs.initiateCall = screen.placeCall;
    else if (MRXVoIPCallManager *calls = screen.voipCallManager)
        tabs.initiateCall = [calls](const QString &number, const UserPtr &entry) { calls->makeCall(number, entry); };
    return tabs;
}

void fill(ViewController &mainScreen, const ScreenEnvironment &screen)
{
    const TabEnvironment tabs = environmentFor(screen);
    if (tabs.loginManager && tabs.appManager)
        mainScreen.setTabContent(ViewController::SettingsTab, new SettingsViewController(tabs));
    mainScreen.setTabContent(ViewController::ContactsTab, new ContactsViewController(tabs));
    mainScreen.setTabContent(ViewController::RecentsTab, new HistoryViewController(tabs));
}

} // namespace MainTabs

#include "ui/assembly/MainTabs.h"

#include "ui/main/ViewController.h"
#include "ui/tabs/ContactsViewController.h"
#include "ui/tabs/HistoryViewController.h"
#include "ui/tabs/SettingsViewController.h"

namespace MainTabs {

void fill(ViewController &mainScreen, const TabEnvironment &tabs, MRXLoginManager &loginManager,
          const std::function<bool()> &isNetworkReachable)
{
    mainScreen.setTabContent(ViewController::SettingsTab,
                             new SettingsViewController(tabs, loginManager, isNetworkReachable));
    mainScreen.setTabContent(ViewController::ContactsTab, new ContactsViewController(tabs));
    mainScreen.setTabContent(ViewController::RecentsTab, new HistoryViewController(tabs));
}

} // namespace MainTabs

#pragma once

#include <functional>

class MRXLoginManager;
class ViewController;
struct TabEnvironment;

// Puts the settings, contacts and recents tabs into the main screen's tab strip; the settings tab
// signs in and out through the sign-in manager.
namespace MainTabs {

void fill(ViewController &mainScreen, const TabEnvironment &tabs, MRXLoginManager &loginManager,
          const std::function<bool()> &isNetworkReachable);

} // namespace MainTabs

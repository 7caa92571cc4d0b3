#pragma once

#include "ui/tabs/TabEnvironment.h"

class ViewController;
struct ScreenEnvironment;

// Puts the settings, contacts and recents tabs into the main screen's tab strip.
namespace MainTabs {

// Calls start through the VoIP call manager, which places one only while signed in and free.
TabEnvironment environmentFor(const ScreenEnvironment &screen);
void fill(ViewController &mainScreen, const ScreenEnvironment &screen);

} // namespace MainTabs

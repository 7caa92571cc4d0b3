#include "ui/assembly/WindowAssembly.h"

#include "assembly/CoreAssembly.h"
#include "assembly/RootScreenRole.h"
#include "support/TempDataFolder.h"
#include "ui/AppDelegate.h"
#include "ui/CustomWindow.h"
#include "ui/login/MRXLoginViewController.h"

#include <gtest/gtest.h>

namespace {

// The whole window side over a core it is given: the shell's window opens on the login screen,
// which holds the core's root-screen role, and everything goes before the core.
TEST(WindowAssemblyTest, TheShellOpensOnTheLoginScreenOverTheGivenCore)
{
    TempDataFolder dataFolder;
    auto core = std::make_unique<CoreAssembly>();
    const CoreAssembly *given = core.get();
    WindowAssembly windows(std::move(core));
    EXPECT_EQ(&windows.core(), given);
    windows.shell().applicationDidFinishLaunching();
    auto *login = qobject_cast<MRXLoginViewController *>(windows.shell().window()->rootScreen());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(windows.core().rootScreen().holder(), login);
}

} // namespace

#include "../ShellTestBench.h"

#include "assembly/CoreAssembly.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "ui/calls/CallWindowParts.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/MRXIncomingCallViewController.h"
#include "ui/calls/MRXMidCallViewController.h"
#include "ui/main/ViewController.h"

#include <QTest>

namespace {

MRXCallPtr callInState(qint64 state)
{
    auto call = std::make_shared<MRXCall>();
    call->callId = QStringLiteral("3");
    call->state = state;
    call->farEndURI = QStringLiteral("\"Carol\" <sip:3003@example.test>");
    return call;
}

// The call screens in the real main window: over its tabs while a call rings, in its dial-pad tab
// once connected, and back to the tab the user chose when the call is over.
class CallScreensInMainWindowTest : public ShellTestBench {
protected:
    CoreAssembly core;
};

TEST_F(CallScreensInMainWindowTest, ACallGoesFromTheOverlayIntoTheDialPadAndBack)
{
    ViewController main(environment());
    main.resize(364, 620);
    main.show();
    CallWindowParts parts(core, app_, [] { return true; });
    parts.attachToMainScreen(main, &main);
    const int chosenTab = main.selectedTab();
    auto *dialPadTab = main.findChild<MRXDialPadBaseViewController *>();
    ASSERT_NE(dialPadTab, nullptr);

    core.callStateManager().didRecieveIncomingCall(callInState(2));
    EXPECT_NE(qobject_cast<MRXIncomingCallViewController *>(main.callOverlay()), nullptr);

    core.callStateManager().callStateChangedForCall(callInState(5));
    EXPECT_EQ(main.callOverlay(), nullptr);
    EXPECT_EQ(main.selectedTab(), ViewController::DialpadTab);
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::ActiveCallItem);
    EXPECT_NE(qobject_cast<MRXMidCallViewController *>(dialPadTab->activeCall()->callView()), nullptr);

    core.callStateManager().callStateChangedForCall(callInState(6));
    EXPECT_EQ(main.selectedTab(), chosenTab);
    EXPECT_EQ(dialPadTab->selectedItem(), MRXDialPadBaseViewController::KeypadItem);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialPadTab->activeCall()->callView() == nullptr; }));
}

} // namespace

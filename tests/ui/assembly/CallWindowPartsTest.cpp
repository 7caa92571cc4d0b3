/*
 * Checks that CallWindowParts, built over a real CoreAssembly, route an incoming call from the
 * call-state manager to the overlay place the test supplies, and that this stops once the parts
 * are destroyed. The place shows screens inside a plain window and tracks them with a QPointer, so
 * a deleted screen leaves it null.
 */
#include "ui/assembly/CallWindowParts.h"
#include "assembly/CoreAssembly.h"
#include "engine/calls/MRXCallStateManager.h"
#include "engine/calls/MRXVoIPCallManager.h"
#include "services/AppManager.h"
#include "support/TempDataFolder.h"
#include "ui/calls/MRXDialPadBaseViewController.h"
#include "ui/calls/MRXIncomingCallViewController.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

MRXCallPtr incomingCall()
{
    auto call = std::make_shared<MRXCall>();
    call->callId = QStringLiteral("3");
    call->state = 2;
    call->farEndURI = QStringLiteral("\"Carol\" <sip:3003@example.test>");
    return call;
}

// The program's wiring of the call side over the real core: the engine's call events reach the
// coordinator and the main window's overlay place while the parts exist, and nothing after.
class CallWindowPartsTest : public ::testing::Test {
protected:
    TempDataFolder dataFolder;
    CoreAssembly core;
    AppManager appManager;
    QWidget window;
    QPointer<QWidget> overlay;
    // Of the five callbacks, the first adopts the screen into the window and remembers it, the
    // second deletes it, and the third reports whether one is shown; the last two do nothing.
    CallOverlayController::Place place{[this](QWidget *screen) {
                                           screen->setParent(&window);
                                           overlay = screen;
                                       },
                                       [this] { delete overlay; }, [this] { return !overlay.isNull(); }, [] {}, [] {}};
};

TEST_F(CallWindowPartsTest, EngineCallEventsReachTheWindowWhileThePartsExist)
{
    {
        // The parts live only in this block, so their destruction falls between the two incoming
        // calls.
        CallWindowParts parts(core, appManager, [] { return true; });
        parts.setApplicationWindow(&window);
        std::unique_ptr<QWidget> tab(parts.makeDialPadTab());
        EXPECT_NE(qobject_cast<MRXDialPadBaseViewController *>(tab.get()), nullptr);
        parts.setOverlayPlace(place);

        core.callStateManager().didRecieveIncomingCall(incomingCall());
        EXPECT_NE(qobject_cast<MRXIncomingCallViewController *>(overlay.data()), nullptr);
        // The calls are cleared and the overlay deleted, so nothing is shown when the parts go.
        core.voipCalls().clearAllCalls();
        delete overlay;
    }
    core.callStateManager().didRecieveIncomingCall(incomingCall());
    // The overlay is already null from the delete above, so it stays null only if nothing received
    // the second call.
    EXPECT_TRUE(overlay.isNull()) << "the coordinator was unregistered with the parts";
}

} // namespace

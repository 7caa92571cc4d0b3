#include "ui/calls/CallOverlayController.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "engine/calls/MRXCallActionManager.h"
#include "ui/calls/MRXActiveCallViewController.h"
#include "ui/calls/MRXCallViewCoordinator.h"
#include "ui/calls/MRXOutgoingCallViewController.h"
#include "ui/calls/TabIntoCallScreen.h"
#include "ui/controls/TextEntry.h"

#include <QApplication>
#include <QWidget>

CallOverlayController::CallOverlayController(MRXCallViewCoordinator &callViewCoordinator, Place place)
    : callViewCoordinator_(callViewCoordinator)
    , place_(std::move(place))
{
}

void CallOverlayController::showIncomingCallScreenForContact(const UserPtr &)
{
    APP_LOG_INFO(QStringLiteral("Show incoming call screen"));
    if (place_.hasOverlay())
        return;
    QWidget *screen = callViewCoordinator_.getCallView();
    if (!screen)
        return;
    place_.showOverlay(screen);
    // A call never takes the keys of a field the user is typing in: the next Space or Enter would
    // answer it. The screen announces itself as it shows; Tab leads to it.
    QWidget *typing = QApplication::focusWidget();
    if (TextEntry::takesTypedText(typing) && typing->window() == screen->window()) {
        new TabIntoCallScreen(typing, screen);
        return;
    }
    screen->setFocus();
}

void CallOverlayController::showOutgoingCallScreenForContact(const UserPtr &contact, const QString &extension)
{
    APP_LOG_INFO(QStringLiteral("Show outgoing call screen"));
    if (place_.hasOverlay())
        return;
    MRXOutgoingCallViewController *screen = callViewCoordinator_.getOutgoingCallViewForUser(contact, extension);
    // Cancel takes the screen away also when no call came to exist, so no end report would.
    QObject::connect(screen, &MRXOutgoingCallViewController::cancelled, screen,
                     [remove = place_.removeOverlay, restore = place_.restoreSelectedTab, screen] {
                         // An end report may have taken it away already.
                         if (!screen->isHidden()) {
                             remove();
                             restore();
                         }
                     });
    showOverlay(screen);
}

void CallOverlayController::showOverlay(QWidget *screen)
{
    if (!screen)
        return;
    place_.showOverlay(screen);
    screen->setFocus();
}

void CallOverlayController::showCallConfirmedScreen()
{
    place_.removeOverlay();
    APP_LOG_INFO(QStringLiteral("instructing Dial pad VC to show mid call screen "));
    place_.showDialPadTabWithCall();
}

void CallOverlayController::removeCallScreenForCall()
{
    APP_LOG_INFO(QStringLiteral("Call is over. Remove call screen"));
    if (place_.hasOverlay()) {
        place_.removeOverlay();
    } else {
        NotificationCenter::defaultCenter().post(MRXCallActionManager::kClearStatisticsWindowNotification);
        NotificationCenter::defaultCenter().post(MRXActiveCallViewController::kEndMidCallScreenNotification);
    }
    place_.restoreSelectedTab();
}

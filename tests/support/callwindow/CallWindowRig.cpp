#include "support/callwindow/CallWindowRig.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>

CallWindowRig::CallWindowRig(SipCallOperations &sip)
    : statistics(sip)
    , callManager(sip, statistics)
    , calls([this](const QString &number) { return callManager.makeCall(number); }, [this] { return signInRefusal; })
    , stateManager(calls, callStates)
    , facade(stateManager)
    , actions(calls, callStates, contacts)
    , coordinator({calls, callStates, contacts, appManager, root, ringTone, notifier, windowAccess,
                   [this] { return networkUp; }, std::chrono::milliseconds(0), std::chrono::milliseconds(10)})
    , services{calls,
               actions,
               contacts,
               KeyTones{[] {}, [this](const QString &key) { tones << key; }, [] {}},
               std::chrono::milliseconds(0),
               std::chrono::milliseconds(0)}
    , callViewCoordinator(services, coordinator)
    , callStarter([this] { return networkUp; }, coordinator)
    , dialPad(new DialPadViewController(callStarter, contacts, root, services.keyTones))
    , dialPadTab(
          new MRXDialPadBaseViewController(new MRXActiveCallViewController(callViewCoordinator, calls), dialPad, calls))
    , overlay(callViewCoordinator,
              {[this](QWidget *screen) {
                   overlayScreen_ = screen;
                   screen->setParent(&window);
                   screen->setGeometry(window.rect());
                   screen->show();
                   screen->raise();
               },
               [this] {
                   if (overlayScreen_) {
                       overlayScreen_->hide();
                       overlayScreen_->deleteLater();
                   }
                   overlayScreen_ = nullptr;
               },
               [this] { return overlayScreen_ != nullptr; }, [this] { dialPadTab->switchToAppropriateTab(); },
               [this] { ++restoredTabs; }})
{
    callManager.setCallManagerDelegate(&facade);
    actions.setStatisticsWindowFactory(&statisticsWindows);
    stateManager.setCallCoordinator(&coordinator);
    coordinator.setCallScreenHost(&overlay);
    appManager.setLoggedInUser(std::make_shared<User>());
    appManager.setRingToneSelected(QStringLiteral("quillring"));

    window.resize(364, 560);
    auto *stack = new QStackedLayout(&window);
    stack->addWidget(dialPadTab);
    window.show();
}

CallWindowRig::~CallWindowRig()
{
    stateManager.setCallCoordinator(nullptr);
    callManager.setCallManagerDelegate(nullptr);
}

void CallWindowRig::clickCall(const QString &number)
{
    dialPad->dialTextField()->setText(number);
    QTest::mouseClick(dialPad->callButton(), Qt::LeftButton);
}

QStringList CallWindowRig::historyTypes() const
{
    QStringList types;
    for (const UserPtr &entry : contacts.getSavedContacts())
        types << entry->callType;
    return types;
}

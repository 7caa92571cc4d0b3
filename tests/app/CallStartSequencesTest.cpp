#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"
#include "support/screenshots/Screenshot.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

using namespace ProvisionedUser;

// The far end: a second SIP core of this process. It is in the directory as 1002 ("Alice Archer")
// or, as a caller nobody stored, 1007 with a name of its own.
const QString kPeer = QStringLiteral("1002");
const QString kStranger = QStringLiteral("1007");
const QString kStrangerName = QStringLiteral("Walk In");
const QString kPeerPassword = QStringLiteral("peerpw");
// Provisioned by the fake back-end: the speed dial "Reception" on 100, and the voicemail box 1001,
// a number the directory gives to someone else (bob Baker).
const QString kSpeedDialName = QStringLiteral("Reception");
const QString kSpeedDialNumber = QStringLiteral("100");
const QString kVoicemailNumber = QStringLiteral("1001");
const QString kUserAuth = QStringLiteral("PUT /v1/user_auth");

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

// Call starts and ends around sign-in retries and network loss, on the real program under Xvfb
// signed in against the fake Kazoo back-end and Kamailio in a namespace of its own, with
// NetworkManager on a private system bus. It is driven through its accessible tree and watched
// at the far end, at the registrar and at the back-end.
class CallStartSequencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.start()) << world_.failure();
        ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::SignedIn)) << world_.failure();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << program_.standardError().right(6000).toStdString();
    }

    bool isRegistered() const { return world_.registered(); }

    // The far end registers as `user`, shown to those it calls under `displayName` when one is given.
    void registerPeer(const QString &user, const QString &displayName = {})
    {
        ASSERT_TRUE(world_.registerFarEnd(user, {.displayName = displayName})) << world_.failure();
    }

    // Calls to `number` reach the far end.
    void routeToPeer(const QString &number)
    {
        ASSERT_TRUE(kamailio_.addBinding(
            number, QStringLiteral("sip:%1@127.0.0.1:%2").arg(number).arg(ProgramWorld::kFarEndPort)));
    }

    std::shared_ptr<linphone::Call> peerCallsUs() { return world_.callFromTheFarEnd(); }

    // The far end's call ringing for `number`, once there is one.
    std::shared_ptr<linphone::Call> peerCalledFor(const QString &number)
    {
        std::shared_ptr<linphone::Call> ringing;
        (void)QTest::qWaitFor(
            [&] {
                for (const auto &call : peer_->core()->getCalls())
                    if (call->getState() == linphone::Call::State::IncomingReceived
                        && QString::fromStdString(call->getToAddress()->getUsername()) == number)
                        ringing = call;
                return ringing != nullptr;
            },
            10000);
        return ringing;
    }

    static bool hasEnded(const std::shared_ptr<linphone::Call> &call)
    {
        const auto state = call->getState();
        return state == linphone::Call::State::End || state == linphone::Call::State::Released
            || state == linphone::Call::State::Error;
    }

    // Presses a push button through its own accessibility action.
    void press(const QString &name, const QString &within = {})
    {
        const auto button = tree_->waitForButton(name, within);
        ASSERT_TRUE(button) << "no button " << name.toStdString();
        ASSERT_TRUE(tree_->press(*button)) << "no press action on " << name.toStdString();
    }

    void pressMatching(const AccessibleTree::Match &match)
    {
        std::optional<AccessibleTree::Node> button;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = tree_->findMatching(match)).has_value(); }, 10000));
        ASSERT_TRUE(tree_->press(*button)) << "no press action on " << button->name.toStdString();
    }

    // Tabs and contact filters, clicked where the tree shows them (their own actions are pressed
    // in the working-day test).
    void select(const QString &name)
    {
        const auto button = tree_->waitForButton(name);
        ASSERT_TRUE(button) << "no button " << name.toStdString();
        ASSERT_TRUE(program_.click(button->centre()));
    }

    // List rows, clicked where the tree shows them.
    // A click lands where the row shows: a banner over it (the one before hides itself after a
    // while) is waited out, as a person would.
    void clickRow(const AccessibleTree::Match &match, const QString &list)
    {
        std::optional<AccessibleTree::Node> row;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = tree_->findMatching(match, list)).has_value(); }, 10000));
        const QPoint centre = row->centre();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !tree_->findMatching([&](const AccessibleTree::Node &node) {
                    return node.description == text("accessible_toast") && node.extents.contains(centre);
                });
            },
            10000))
            << "a banner stays over the row";
        ASSERT_TRUE(program_.click(centre));
    }

    void dial(const QString &number)
    {
        select(text("tab_dial"));
        const auto field = tree_->waitFor(text("number_to_dial"));
        ASSERT_TRUE(field);
        for (const QChar digit : number)
            press(StringTable::text(QStringLiteral("accessible_key")).arg(digit));
        press(text("call_number"));
    }

    // A start refused with its toast: no call screen, nothing at the far end.
    void expectRefusedWith(const char *toastKey)
    {
        EXPECT_TRUE(tree_->waitFor(text(toastKey))) << "the toast says why";
        EXPECT_FALSE(tree_->find(text("outgoing_call"))) << "no call screen";
        EXPECT_FALSE(recorder_->lastCall) << "nothing reached the far end";
        EXPECT_TRUE(tree_->find(text("number_to_dial"))) << "the keypad stays usable";
    }

    // The network goes and comes back; the program signs in again by itself.
    void networkGoesAndComesBack()
    {
        ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));
        ASSERT_TRUE(tree_->waitFor(text("no_network")));
        ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkConnectedGlobal));
    }

    int userAuthRequests() const { return server_.requestsTo(QStringLiteral("/v1/user_auth")).size(); }

    // A history row of this name and call type. A SIP display name keeps the blank that stood
    // before its address.
    static AccessibleTree::Match historyRow(const QString &name, const char *typeKey)
    {
        return [name, type = text(typeKey)](const AccessibleTree::Node &node) {
            return node.name.section(QLatin1Char(','), 0, 0).trimmed() == name
                && node.name.contains(QStringLiteral(", %1,").arg(type));
        };
    }

    // Recents shows the call as `name`, and the outgoing screen showed it so: the start from an
    // entry carried its name from end to end.
    void expectOutgoingCallNamed(const QString &name, const QString &number)
    {
        const QString screen = text("outgoing_call");
        ASSERT_TRUE(tree_->waitFor(screen));
        // The caller's field says what it is in its description and whom in its name.
        std::optional<AccessibleTree::Node> caller;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            caller = tree_->findMatching(
                [](const AccessibleTree::Node &node) { return node.description == text("accessible_caller_name"); },
                screen);
            return caller && caller->name.trimmed() == name;
        })) << "the outgoing screen names the chosen entry"
            << (caller ? caller->name.toStdString() : std::string());
        const auto farEnd = peerCalledFor(number);
        EXPECT_TRUE(farEnd) << "the INVITE reached the far end for " << number.toStdString();
        // The dialling screen's picture pulses: taken at its fullest.
        saveBrightestWindowScreenshot(program_.windowId(),
                                      QStringLiteral("call_start_") + name.simplified().replace(' ', '_'),
                                      std::chrono::milliseconds(2200));
        press(text("cancel_call"), screen);
        EXPECT_TRUE(tree_->waitForGone(screen));
        if (farEnd) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(farEnd); }, 10000)) << "CANCEL at the far end";
        }
        select(text("tab_recent"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return tree_->findMatching(historyRow(name, "outgoing"), text("accessible_history_list")).has_value();
            },
            10000))
            << "Recents names the call " << name.toStdString();
    }

    ProgramWorld world_{{.farEnds = {{kPeer, kPeerPassword}, {kStranger, kPeerPassword}},
                         .sound = PrivatePulseServer::twoEndDevices()}};
    FakeKazooServer &server_ = world_.server;
    SystemBusMock &systemBus_ = world_.systemBus;
    KamailioServer &kamailio_ = world_.kamailio;
    ProgramProcess &program_ = *world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
    std::optional<LoopbackSipCore> &peer_ = world_.farEnd;
    std::shared_ptr<PeerCallRecorder> &recorder_ = world_.farEndCalls;
};

} // namespace

TEST_F(CallStartSequencesTest, DiallingWhileWaitingToRetryOrReconnectingIsRefusedAndTheNextCallRings)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer(kPeer));

    // The back-end fails the sign-in again after the network came back: a retry wait.
    server_.setSwitch(kUserAuth, QJsonObject{{"status", 503}});
    ASSERT_NO_FATAL_FAILURE(networkGoesAndComesBack());
    ASSERT_TRUE(tree_->waitFor(text("reconnect_now"), {}, 20000)) << "the retry wait's toast";
    ASSERT_NO_FATAL_FAILURE(dial(kPeer));
    expectRefusedWith("call_refused_waiting_to_retry");
    saveWindowScreenshot(program_.windowId(), QStringLiteral("call_start_refused_waiting_to_retry"));

    // The retry's request is held by the back-end: the program is reconnecting.
    const int requestsBefore = userAuthRequests();
    server_.setSwitch(kUserAuth, QJsonObject{{"hold", "auth"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return userAuthRequests() > requestsBefore; }, 70000)) << "the retry started";
    ASSERT_NO_FATAL_FAILURE(dial(kPeer));
    expectRefusedWith("call_refused_reconnecting");
    saveWindowScreenshot(program_.windowId(), QStringLiteral("call_start_refused_reconnecting"));

    server_.clearSwitches();
    server_.release(QStringLiteral("auth"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return isRegistered(); }, 20000)) << "signed in again";

    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    const QString screen = text("incoming_call");
    ASSERT_TRUE(tree_->waitFor(screen)) << "the next incoming call shows its screen";
    press(text("answer_call"), screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    ASSERT_TRUE(tree_->waitFor(text("call_in_progress")));
    press(text("end_call"), text("call_in_progress"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(call); }, 10000));
}

TEST_F(CallStartSequencesTest, NetworkLossEndsAConnectedCallHereAndReturnsToTheUsersTab)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer(kPeer));
    select(text("tab_recent"));
    ASSERT_TRUE(tree_->waitFor(text("no_recent_calls")));

    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    press(text("answer_call"), text("incoming_call"));
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(tree_->waitFor(midCall));
    ASSERT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    press(text("call_statistics"), midCall);
    ASSERT_TRUE(tree_->waitFor(text("stats_window_title"), {}, 20000)) << "the statistics window opened";

    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));

    EXPECT_TRUE(tree_->waitForGone(midCall)) << "the mid-call screen is gone";
    EXPECT_TRUE(tree_->waitForGone(text("stats_window_title"))) << "the statistics window closed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(call); }, 10000)) << "the far end saw the call end";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return tree_
                ->findMatching(
                    [](const AccessibleTree::Node &node) {
                        return node.name.contains(kPeer)
                            && node.name.contains(QStringLiteral(", %1,").arg(text("incoming")));
                    },
                    text("accessible_history_list"))
                .has_value();
        },
        10000))
        << "the call is in Recents, which the user had open";
    saveWindowScreenshot(program_.windowId(), QStringLiteral("call_start_network_loss_in_call"));
}

TEST_F(CallStartSequencesTest, CallsFromASpeedDialAHistoryEntryAndTheVoicemailButtonKeepTheEntrysName)
{
    routeToPeer(kSpeedDialNumber);
    routeToPeer(kVoicemailNumber);
    ASSERT_NO_FATAL_FAILURE(registerPeer(kStranger, kStrangerName));

    // A speed dial: no contact has its number.
    select(text("tab_contacts"));
    select(text("favorites"));
    clickRow([](const AccessibleTree::Node &node) { return node.name.startsWith(kSpeedDialName); },
             text("accessible_contacts_list"));
    ASSERT_NO_FATAL_FAILURE(expectOutgoingCallNamed(kSpeedDialName, kSpeedDialNumber));

    // A caller nobody stored, called back from Recents.
    const auto missed = peerCallsUs();
    ASSERT_TRUE(missed);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    missed->terminate();
    ASSERT_TRUE(tree_->waitForGone(text("incoming_call")));
    clickRow(historyRow(kStrangerName, "missed"), text("accessible_history_list"));
    ASSERT_NO_FATAL_FAILURE(expectOutgoingCallNamed(kStrangerName, kStranger));

    // The voicemail box, whose number the directory gives to a colleague.
    pressMatching([](const AccessibleTree::Node &node) {
        return node.isButton() && node.name.startsWith(text("tab_voicemail"));
    });
    ASSERT_NO_FATAL_FAILURE(expectOutgoingCallNamed(text("my_voicemail"), kVoicemailNumber));
}

namespace {

const QString kPeerName = QStringLiteral("Bob Roe");

// Every place in the window a call can start from.
enum class EntryPoint { Keypad, Contact, SpeedDial, History, Voicemail };

struct EntryPointCase {
    const char *what;
    EntryPoint entryPoint;
};

const EntryPointCase kEntryPoints[] = {{"keypad", EntryPoint::Keypad},
                                       {"contact", EntryPoint::Contact},
                                       {"speed dial", EntryPoint::SpeedDial},
                                       {"history entry", EntryPoint::History},
                                       {"voicemail button", EntryPoint::Voicemail}};

class CallStartRefusalTest;

// Why a call cannot start, brought about in the running program.
struct RefusalCase {
    const char *what;
    void (CallStartRefusalTest::*bringAbout)();
    const char *toastKey;
    // Entry points the window does not offer in that state, so nothing can start there.
    QList<EntryPoint> notOffered;
    // Entry points that refuse by themselves in that state, before any call is tried: while the
    // sign-in is redone the user's voicemail number is not known yet, and the button says why with
    // the reason a call gets.
    QList<EntryPoint> withoutVoicemailBox;
};

// Each reason a call start is refused, tried from every entry point of the window: the toast from
// the string table says why, no call screen shows, and no INVITE reaches the far end, to which
// every number the entry points call is routed.
class CallStartRefusalTest : public CallStartSequencesTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    void reconnecting()
    {
        const int requestsBefore = userAuthRequests();
        server_.setSwitch(kUserAuth, QJsonObject{{"hold", "auth"}});
        ASSERT_NO_FATAL_FAILURE(networkGoesAndComesBack());
        ASSERT_TRUE(QTest::qWaitFor([&] { return userAuthRequests() > requestsBefore; }, 20000))
            << "the sign-in's request is held by the back-end";
    }

    void waitingToRetry()
    {
        server_.setSwitch(kUserAuth, QJsonObject{{"status", 503}});
        ASSERT_NO_FATAL_FAILURE(networkGoesAndComesBack());
        // The second wait is long enough for every entry point to be tried within it.
        ASSERT_TRUE(program_.waitForLogLine(QStringLiteral("Retrying duration:20"), std::chrono::seconds(40)));
    }

    void signedOut()
    {
        press(text("tab_settings"));
        press(text("Sign Out"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !isRegistered(); }, 10000));
        ASSERT_TRUE(tree_->waitFor(text("logged_out"))) << "the main window with the signed-out header";
    }

    void inACall()
    {
        const auto call = peerCallsUs();
        ASSERT_TRUE(call);
        ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
        press(text("answer_call"), text("incoming_call"));
        ASSERT_TRUE(tree_->waitFor(text("call_in_progress")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    }

protected:
    void startFrom(EntryPoint entryPoint)
    {
        switch (entryPoint) {
        case EntryPoint::Keypad:
            press(text("tab_dial"));
            // In a call the tab shows the call; its keypad is one press away.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return tree_->find(text("number_to_dial")) || tree_->find(text("tab_keypad")); }, 10000));
            if (!tree_->find(text("number_to_dial")))
                press(text("tab_keypad"));
            ASSERT_TRUE(tree_->waitFor(text("number_to_dial")));
            for (const QChar digit : kPeer)
                press(StringTable::text(QStringLiteral("accessible_key")).arg(digit));
            press(text("call_number"));
            return;
        case EntryPoint::Contact: {
            press(text("tab_contacts"));
            doClick([](const AccessibleTree::Node &node) { return node.name.contains(kPeerName); },
                    text("accessible_contacts_list"));
            doClick([](const AccessibleTree::Node &node) {
                return node.isButton() && node.name.startsWith(text("accessible_call") + ' ')
                    && node.name.endsWith(' ' + kPeer);
            });
            return;
        }
        case EntryPoint::SpeedDial:
            press(text("tab_contacts"));
            press(text("favorites"));
            doClick([](const AccessibleTree::Node &node) { return node.name.startsWith(kSpeedDialName); },
                    text("accessible_contacts_list"));
            return;
        case EntryPoint::History:
            press(text("tab_recent"));
            // A history row's own action only selects it.
            clickRow(historyRow(kPeerName, "missed"), text("accessible_history_list"));
            return;
        case EntryPoint::Voicemail:
            pressMatching(voicemailButton());
            return;
        }
    }

    // The control's own click action, once it shows.
    void doClick(const AccessibleTree::Match &match, const QString &within = {})
    {
        std::optional<AccessibleTree::Node> node;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (node = tree_->findMatching(match, within)).has_value(); }, 10000));
        ASSERT_TRUE(tree_->doAction(*node, tree_->clickAction(*node)))
            << tree_->actionsOf(*node).join(',').toStdString();
    }

    static AccessibleTree::Match voicemailButton()
    {
        return [](const AccessibleTree::Node &node) {
            return node.isButton() && node.name.startsWith(text("tab_voicemail"));
        };
    }

    // Signed out, the contacts (and their speed dials) are gone and the voicemail button is disabled.
    bool isOffered(EntryPoint entryPoint)
    {
        switch (entryPoint) {
        case EntryPoint::Contact:
        case EntryPoint::SpeedDial:
            press(text("tab_contacts"));
            return !tree_->waitFor(text("you_have_no_contacts"));
        case EntryPoint::Voicemail: {
            const auto button = tree_->findMatching(voicemailButton());
            return button && button->isEnabled();
        }
        case EntryPoint::Keypad:
        case EntryPoint::History:
            break;
        }
        return true;
    }

    int refusalsLogged(const char *toastKey)
    {
        return program_.standardError().count(QStringLiteral("The call cannot start: %1").arg(toastKey));
    }
};

} // namespace

TEST_P(CallStartRefusalTest, EveryEntryPointIsRefusedWithItsToastAndNothingOnTheWire)
{
    const RefusalCase &refusal = GetParam();
    for (const QString &number : {kPeer, kSpeedDialNumber, kVoicemailNumber})
        routeToPeer(number);
    ASSERT_NO_FATAL_FAILURE(registerPeer(kPeer));
    // A missed call from the far end, to call back from Recents.
    const auto missed = peerCallsUs();
    ASSERT_TRUE(missed);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    missed->terminate();
    ASSERT_TRUE(tree_->waitForGone(text("incoming_call")));

    ASSERT_NO_FATAL_FAILURE((this->*refusal.bringAbout)());

    for (const EntryPointCase &entry : kEntryPoints) {
        SCOPED_TRACE(entry.what);
        if (refusal.notOffered.contains(entry.entryPoint)) {
            EXPECT_FALSE(isOffered(entry.entryPoint)) << "not offered in this state";
            continue;
        }
        const bool withoutBox = refusal.withoutVoicemailBox.contains(entry.entryPoint);
        const int refusedBefore = refusalsLogged(refusal.toastKey);
        ASSERT_NO_FATAL_FAILURE(startFrom(entry.entryPoint));
        if (!withoutBox) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return refusalsLogged(refusal.toastKey) > refusedBefore; }, 10000))
                << "refused for " << refusal.toastKey;
        }
        EXPECT_TRUE(tree_->waitFor(text(refusal.toastKey))) << "the toast says why";
        EXPECT_FALSE(tree_->find(text("voicemail_not_configured"))) << "the box is not known yet, not missing";
        EXPECT_FALSE(tree_->find(text("outgoing_call"))) << "no call screen";
    }
    saveWindowScreenshot(program_.windowId(), QStringLiteral("call_start_refusal_table_") + refusal.what);
    EXPECT_FALSE(recorder_->hasState(linphone::Call::State::IncomingReceived)) << "no INVITE reached the far end";
    server_.release(QStringLiteral("auth"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CallStartRefusalTest,
    ::testing::Values(RefusalCase{"NotSignedIn",
                                  &CallStartRefusalTest::signedOut,
                                  "please_login_to_manage_calls",
                                  {EntryPoint::Contact, EntryPoint::SpeedDial, EntryPoint::Voicemail}},
                      RefusalCase{"Reconnecting",
                                  &CallStartRefusalTest::reconnecting,
                                  "call_refused_reconnecting",
                                  {},
                                  {EntryPoint::Voicemail}},
                      RefusalCase{"WaitingToRetry",
                                  &CallStartRefusalTest::waitingToRetry,
                                  "call_refused_waiting_to_retry",
                                  {},
                                  {EntryPoint::Voicemail}},
                      RefusalCase{"CallAlreadyPresent", &CallStartRefusalTest::inACall, "already_in_call", {}}),
    CaseName());

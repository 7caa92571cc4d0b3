#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/audio/MonitorRecorder.h"
#include "support/peers/SippScenario.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"
#include "support/screenshots/Screenshot.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

using namespace ProvisionedUser;

const QString kPeer = QStringLiteral("1002");
// The peer as the directory names it.
const QString kPeerName = QStringLiteral("Bob Roe");
const QString kPeerPassword = QStringLiteral("peerpw");
constexpr double kOurTone = 1000;
// sipp answers as 1004 from another loopback address and takes the transfer to 1005.
const QString kTransferredPeer = QStringLiteral("1004");
constexpr int kSippPort = 5090;
const QString kSippAddress = QStringLiteral("127.0.0.2");
const QString kTransferTarget = QStringLiteral("1005");
// A whole fade out and in of a ringing call's picture, and a little more.
constexpr std::chrono::milliseconds kPicturePulse{2200};

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

QString key(const QString &character)
{
    return text("accessible_key").arg(character);
}

// How the window is shown for a day: its scale, and whether it is sized down to its smallest.
struct Look {
    const char *what;
    const char *scale;
    bool smallest;
};

void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.what;
}

// A whole working day with the real program under Xvfb, done as a screen-reader user does it:
// every step through the controls' own accessibility actions and editable texts, never a
// coordinate or a key. The results are checked where they show: at the far end (a second SIP
// core behind Kamailio), in its sound, at the registrar, and in the accessible tree. Every
// state is audited and drawn into build/screenshots/.
class ProgramDayTest : public ::testing::Test {
protected:
    virtual Look look() const { return {"keys", "1", false}; }

    void SetUp() override
    {
        ASSERT_TRUE(world_.start()) << world_.failure();
        ASSERT_TRUE(
            world_.startProgram(ProgramWorld::Stage::Window,
                                {.environment = {{QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(look().scale)}}}))
            << world_.failure();
        if (look().smallest) {
            const QSize smallest = program_.minimumWindowSize();
            ASSERT_FALSE(smallest.isEmpty());
            ASSERT_TRUE(program_.resizeWindow(smallest));
        }
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const AccessibleTree::Node &node : tree_ ? tree_->showing() : QList<AccessibleTree::Node>{})
                std::cerr << node.roleName.toStdString() << " '" << node.name.toStdString() << "' ("
                          << node.description.toStdString() << ") " << tree_->actionsOf(node).join(',').toStdString()
                          << "\n";
            std::cerr << program_.standardError().right(6000).toStdString();
        }
    }

    // The screen as a screen reader finds it: every control on it that can be used has a name,
    // and every one that can be pressed has an action that presses it. The screenshot is of the
    // window with this title when one is given (a window of its own in front of the main one); of a
    // ringing screen, with its picture at its fullest.
    void audit(const char *state, const QString &windowTitle = {}, bool fadingPicture = false)
    {
        QString file = QStringLiteral("working_day_%1_%2").arg(QLatin1String(look().what), QLatin1String(state));
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        QTest::qWait(100); // the state's last repaint
        const quint64 window = windowTitle.isEmpty() ? program_.windowId() : program_.windowTitled(windowTitle);
        EXPECT_NE(window, 0u) << "no window titled " << windowTitle.toStdString();
        EXPECT_TRUE(fadingPicture ? saveBrightestWindowScreenshot(window, file.toLower(), kPicturePulse)
                                  : saveWindowScreenshot(window, file.toLower()));
        static const QStringList named{"push button", "toggle button", "check box",   "radio button", "page tab",
                                       "link",        "menu item",     "text",        "entry",        "password text",
                                       "combo box",   "slider",        "spin button", "list",         "table",
                                       "alert",       "notification"};
        static const QStringList pressed{"push button", "toggle button", "check box", "radio button",
                                         "page tab",    "link",          "menu item"};
        for (const AccessibleTree::Node &node : tree_->showing()) {
            if (named.contains(node.roleName) && node.name.trimmed().isEmpty())
                ADD_FAILURE() << state << ": a " << node.roleName.toStdString() << " without a name";
            if (pressed.contains(node.roleName) && tree_->clickAction(node).isEmpty())
                ADD_FAILURE() << state << ": " << node.roleName.toStdString() << " '" << node.name.toStdString()
                              << "' cannot be pressed: " << tree_->actionsOf(node).join(',').toStdString();
        }
    }

    void press(const QString &name, const QString &within = {})
    {
        ASSERT_TRUE(tree_->press(name, within)) << "no control to press named " << name.toStdString();
    }

    void fill(const QString &field, const QString &value)
    {
        const auto node = tree_->waitFor(field);
        ASSERT_TRUE(node) << "no field " << field.toStdString();
        ASSERT_TRUE(tree_->setText(*node, value)) << field.toStdString();
    }

    // The text of the label that says what it is in its description, within a screen.
    QString labelled(const char *descriptionKey, const QString &within)
    {
        const auto label = tree_->findMatching(
            [&](const AccessibleTree::Node &node) { return node.description == text(descriptionKey); }, within);
        return label ? label->name : QString();
    }

    bool tabSelected(const char *titleKey)
    {
        return QTest::qWaitFor([&] {
            int selected = 0;
            bool ours = false;
            for (const AccessibleTree::Node &node : tree_->showing()) {
                if (node.roleName != QLatin1String("page tab"))
                    continue;
                selected += node.isSelected();
                ours = ours || (node.isSelected() && node.name == text(titleKey));
            }
            return ours && selected == 1;
        });
    }

    void registerPeer() { ASSERT_TRUE(world_.registerFarEnd(kPeer, {.soundCard = true})) << world_.failure(); }

    bool peerReaches(linphone::Call::State state, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return recorder_->lastCall && recorder_->lastCall->getState() == state; },
                               timeoutMs);
    }

    bool peerCallEnded()
    {
        return QTest::qWaitFor([&] {
            const auto state = recorder_->lastCall ? recorder_->lastCall->getState() : linphone::Call::State::Idle;
            return state == linphone::Call::State::End || state == linphone::Call::State::Released;
        });
    }

    ProgramWorld world_{
        {.farEnds = {{kPeer, kPeerPassword}}, .sound = PrivatePulseServer::twoEndDevices(), .notifications = true}};
    PrivatePulseServer &pulse_ = *world_.sound;
    KamailioServer &kamailio_ = world_.kamailio;
    ProgramProcess &program_ = *world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
    std::optional<LoopbackSipCore> &peer_ = world_.farEnd;
    std::shared_ptr<PeerCallRecorder> &recorder_ = world_.farEndCalls;
};

class WorkingDayTest : public ProgramDayTest, public ::testing::WithParamInterface<Look> {
protected:
    Look look() const override { return GetParam(); }
};

} // namespace

TEST_P(WorkingDayTest, AWholeDayThroughAccessibilityActionsOnly)
{
    // Morning: sign in through the form.
    ASSERT_TRUE(tree_->waitFor(text("explicit_configuration")));
    audit("sign-in options");
    press(text("explicit_configuration"));
    ASSERT_TRUE(tree_->waitFor(text("email_label")));
    audit("sign-in form");
    fill(text("email_label"), kEmail);
    fill(text("password_label"), kPassword);
    fill(text("account_label"), kAccountText);
    press(text("login"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_TRUE(tree_->waitFor(kDisplayName)) << "the header names the user";
    EXPECT_TRUE(tree_->waitFor(text("accessible_connected")));

    for (const char *tab : {"tab_settings", "tab_contacts", "tab_recent", "tab_dial"}) {
        press(text(tab));
        EXPECT_TRUE(tabSelected(tab)) << tab << " is the one selected tab";
        audit(tab);
    }

    // A call dialled on the keypad.
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    MonitorRecorder farSpeaker(QStringLiteral("far"));
    ASSERT_TRUE(farSpeaker.start());
    for (const QChar digit : kPeer)
        press(key(digit));
    const auto field = tree_->waitFor(text("number_to_dial"));
    ASSERT_TRUE(field);
    EXPECT_EQ(tree_->textOf(*field), kPeer);
    press(text("call_number"));
    ASSERT_TRUE(peerReaches(linphone::Call::State::IncomingReceived));
    ASSERT_TRUE(tree_->waitFor(text("outgoing_call")));
    audit("outgoing call", {}, true);
    EXPECT_FALSE(labelled("accessible_call_state", text("outgoing_call")).isEmpty()) << "the state is read out";
    recorder_->lastCall->accept();
    ASSERT_TRUE(peerReaches(linphone::Call::State::StreamsRunning));
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(tree_->waitFor(midCall));
    audit("call in progress");

    // Who it is and for how long: the labels' own texts.
    EXPECT_TRUE(labelled("accessible_caller_number", midCall).contains(kPeer));
    const QRegularExpression time(QStringLiteral("^\\d+:\\d\\d$"));
    QString firstTime;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return time.match(firstTime = labelled("accessible_call_time", midCall)).hasMatch();
    })) << firstTime.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelled("accessible_call_time", midCall) != firstTime; }))
        << "the call time counts";

    // Digits to the far end from the in-call keypad.
    press(text("show_keypad"), midCall);
    EXPECT_TRUE(tree_->waitForGone(text("mute_call"), midCall)) << "the keypad covers the controls";
    audit("in-call keypad");
    for (const QString &digit : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("#")})
        press(key(digit), midCall);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder_->digits == QStringLiteral("12#"); }, 10000))
        << recorder_->digits.toStdString();
    press(text("hide_keypad"), midCall);

    // Hold and resume, seen at the far end and said in the window.
    press(text("hold_call"), midCall);
    ASSERT_TRUE(peerReaches(linphone::Call::State::PausedByRemote));
    EXPECT_TRUE(tree_->waitFor(text("call_on_hold"), midCall));
    audit("call held");
    press(text("resume_call"), midCall);
    ASSERT_TRUE(peerReaches(linphone::Call::State::StreamsRunning));
    EXPECT_TRUE(tree_->waitForGone(text("call_on_hold"), midCall));

    // Mute, heard (not) at the far end.
    pulse_.restartSource(QStringLiteral("ourtone"));
    ASSERT_TRUE(farSpeaker.waitForTone(kOurTone));
    press(text("mute_call"), midCall);
    EXPECT_TRUE(farSpeaker.waitForSilence()) << "muted, the far end hears nothing";
    audit("call muted");
    press(text("unmute_call"), midCall);
    EXPECT_TRUE(farSpeaker.waitForTone(kOurTone)) << "unmuted, the far end hears us again";

    // The statistics window opens from its button.
    press(text("call_statistics"), midCall);
    std::optional<AccessibleTree::Node> statistics;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            statistics = tree_->findMatching([](const AccessibleTree::Node &node) {
                return node.name == text("stats_window_title") && node.roleName == QLatin1String("frame");
            });
            return statistics.has_value();
        },
        20000))
        << "a window of its own, named";
    audit("statistics window", text("stats_window_title"));

    press(text("end_call"), midCall);
    EXPECT_TRUE(peerCallEnded());
    EXPECT_TRUE(tree_->waitForGone(midCall));

    // An incoming call: who calls is read out, then answered and ended.
    const auto incoming = peer_->core()->invite(QStringLiteral("sip:%1@%2").arg(kSipUser, kRealm).toStdString());
    ASSERT_TRUE(incoming);
    const QString ringing = text("incoming_call");
    ASSERT_TRUE(tree_->waitFor(ringing));
    audit("incoming call", {}, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelled("accessible_caller_number", ringing).contains(kPeer); }));
    press(text("answer_call"), ringing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return incoming->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    press(text("end_call"), midCall);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return incoming->getState() == linphone::Call::State::Released
            || incoming->getState() == linphone::Call::State::End;
    }));

    // A call from the contacts tab: the peer's row expanded, then its number pressed.
    press(text("tab_contacts"));
    std::optional<AccessibleTree::Node> contact;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        contact = tree_->findMatching([](const AccessibleTree::Node &node) { return node.name.contains(kPeerName); },
                                      text("accessible_contacts_list"));
        return contact.has_value();
    }));
    ASSERT_TRUE(tree_->doAction(*contact, tree_->clickAction(*contact)))
        << tree_->actionsOf(*contact).join(',').toStdString();
    std::optional<AccessibleTree::Node> contactNumber;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        contactNumber = tree_->findMatching([](const AccessibleTree::Node &node) {
            return node.isButton() && node.name.startsWith(text("accessible_call") + ' ')
                && node.name.endsWith(' ' + kPeer);
        });
        return contactNumber.has_value();
    })) << "the expanded row's number, named by its label and number, is on the accessibility bus";
    audit("contact expanded");
    ASSERT_TRUE(tree_->doAction(*contactNumber, tree_->clickAction(*contactNumber)));
    ASSERT_TRUE(peerReaches(linphone::Call::State::IncomingReceived));
    recorder_->lastCall->accept();
    ASSERT_TRUE(tree_->waitFor(midCall));
    press(text("end_call"), midCall);
    EXPECT_TRUE(peerCallEnded());
    EXPECT_TRUE(tree_->waitForGone(midCall));

    // A call transferred through the contact picker: the typed number's row, then its number.
    SippScenario transferred(QStringLiteral("uas_transfer.xml"), kSippPort);
    transferred.setLocalAddress(kSippAddress);
    ASSERT_TRUE(transferred.start());
    ASSERT_TRUE(kamailio_.addBinding(
        kTransferredPeer,
        QStringLiteral("sip:%1@%2:%3;transport=tcp").arg(kTransferredPeer, kSippAddress).arg(kSippPort)));
    press(text("tab_dial"));
    for (const QChar digit : kTransferredPeer)
        press(key(digit));
    press(text("call_number"));
    ASSERT_TRUE(tree_->waitFor(midCall)) << transferred.messages().join('\n').toStdString();
    press(text("transfer"), midCall);
    ASSERT_TRUE(tree_->waitFor(text("accessible_contacts_list")));
    EXPECT_TRUE(tree_->waitForGone(text("hold_call"), midCall)) << "the picker covers the call's controls";
    audit("transfer picker");
    fill(text("type_contact_name_or_phone_number"), kTransferTarget);
    std::optional<AccessibleTree::Node> row;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        row = tree_->findMatching([](const AccessibleTree::Node &node) { return node.name.contains(kTransferTarget); },
                                  text("accessible_contacts_list"));
        return row.has_value();
    }));
    ASSERT_TRUE(tree_->doAction(*row, tree_->clickAction(*row))) << tree_->actionsOf(*row).join(',').toStdString();
    std::optional<AccessibleTree::Node> number;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        number = tree_->findMatching([](const AccessibleTree::Node &node) {
            return node.isButton() && node.name.startsWith(text("accessible_transfer_to"))
                && node.name.endsWith(kTransferTarget);
        });
        return number.has_value();
    }));
    audit("transfer number");
    ASSERT_TRUE(tree_->doAction(*number, tree_->clickAction(*number)));
    ASSERT_TRUE(transferred.waitForMessages(QStringLiteral("REFER"), 1, std::chrono::seconds(10)))
        << transferred.messages().join('\n').toStdString();
    EXPECT_TRUE(transferred.messagesStartingWith(QStringLiteral("REFER"))
                    .constFirst()
                    .contains(QStringLiteral("sip:%1@").arg(kTransferTarget)));
    EXPECT_TRUE(tree_->waitFor(text("transfer_successful"))) << "the result is read out as an alert";
    EXPECT_TRUE(transferred.waitForFinished(std::chrono::seconds(10)));

    // The day's calls in Recents.
    press(text("tab_recent"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return tree_
            ->findMatching([](const AccessibleTree::Node &node) { return node.name.contains(kPeer); },
                           text("accessible_history_list"))
            .has_value();
    }));

    // Evening: preferences, sign out, quit, all from the menu.
    press(text("telvo_office"));
    press(text("preferences..."));
    EXPECT_TRUE(tree_->waitFor(text("preferences")));
    audit("preferences", text("preferences"));
    press(text("telvo_office"));
    press(text("sign_out"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    EXPECT_TRUE(tree_->waitFor(text("explicit_configuration"))) << "back on the login window";
    press(text("telvo_office"));
    press(text("quit_telvo_office"));
    ASSERT_TRUE(program_.waitForExit());
    EXPECT_EQ(program_.exitCode(), 0);

    // A day of SIP traffic left the console to what the program itself says there.
    const QString console = QString::fromUtf8(program_.process().readAllStandardOutput());
    for (const QString &trace : {QStringLiteral("SIP/2.0"), QStringLiteral("-message-"), QStringLiteral("belle-sip")})
        EXPECT_FALSE(console.contains(trace)) << trace.toStdString() << " on the console:\n"
                                              << console.left(2000).toStdString();
}

// A few steps of the day with real keys through the X server, as a keyboard user takes them.
TEST_F(ProgramDayTest, KeysAnswerTheWindowAsTheirLabelsAndShortcutsSay)
{
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto window = tree_->window();
        return window && window->isActive();
    }));
    ASSERT_TRUE(program_.typeSignIn(*tree_, kEmail, kPassword, kAccountText));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 20000));
    ASSERT_TRUE(tree_->waitFor(kDisplayName));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto list = tree_->find(text("accessible_contacts_list"));
        return list && list->isFocused();
    })) << "the contacts list has the focus after sign-in";

    // Escape on the ringing screen declines the call.
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    const auto incoming = peer_->core()->invite(QStringLiteral("sip:%1@%2").arg(kSipUser, kRealm).toStdString());
    ASSERT_TRUE(incoming);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    const auto answer = tree_->waitForButton(text("answer_call"), text("incoming_call"));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto now = tree_->findMatching(
            [](const AccessibleTree::Node &node) { return node.name == text("answer_call") && node.isButton(); });
        return now && now->isFocused();
    })) << "Answer has the focus while it rings";
    ASSERT_TRUE(program_.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return incoming->getState() == linphone::Call::State::Released
            || incoming->getState() == linphone::Call::State::End;
    }));
    EXPECT_EQ(incoming->getErrorInfo()->getProtocolCode(), 603) << "declined";

    // The shortcut the menu shows opens the preferences; Escape closes them.
    ASSERT_TRUE(program_.keys({QStringLiteral("ctrl+comma")}));
    EXPECT_TRUE(tree_->waitFor(text("preferences")));
    ASSERT_TRUE(program_.keys({QStringLiteral("Escape")}));
    EXPECT_TRUE(tree_->waitForGone(text("preferences")));
}

INSTANTIATE_TEST_SUITE_P(Looks, WorkingDayTest,
                         ::testing::Values(Look{"scale 1", "1", false}, Look{"scale 2", "2", false},
                                           Look{"smallest", "1", true}),
                         CaseName());

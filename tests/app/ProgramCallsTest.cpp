#include "base/StringTable.h"
#include "support/audio/MonitorRecorder.h"
#include "support/peers/SippScenario.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"
#include "support/program/ShownWindows.h"
#include "support/program/TmpfsDataFolder.h"
#include "support/screenshots/Screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

using namespace ProvisionedUser;

// The far ends: a second SIP core of this process registered as 1002, and sipp reached as 1004.
const QString kPeer = QStringLiteral("1002");
const QString kPeerPassword = QStringLiteral("peerpw");
const QString kTransferredPeer = QStringLiteral("1004");
constexpr int kSippPort = 5090;
// Not the proxy's own address, which it would take in-dialog requests to sipp for.
const QString kSippAddress = QStringLiteral("127.0.0.2");
const QString kTransferTarget = QStringLiteral("1005");
// The program's microphone is a 1000 Hz sine source; the far end plays what it hears on "far".
constexpr double kOurTone = 1000;

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

// The real program under Xvfb, signed in by keyboard against the fake Kazoo server and Kamailio in
// a network namespace of its own, with a private PulseAudio (sine sources for microphones, null
// sinks recorded from their monitors), NetworkManager and logind on a private system bus and the
// notification server on the session bus. It is clicked where its accessible tree shows its
// controls, and watched from outside: at the far end, at the sinks and at the notification server.
class ProgramCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.start()) << world_.failure();
        ASSERT_TRUE(ourSpeaker_.start());
        ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::SignedIn, {.dataFolder = dataFolder()}))
            << world_.failure();
    }

    virtual ProgramWorld::DataFolder dataFolder() const { return ProgramWorld::DataFolder::Temporary; }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << program_.standardError().right(6000).toStdString();
    }

    // The far end answers only when the test says so.
    void registerPeer() { ASSERT_TRUE(world_.registerFarEnd(kPeer, {.soundCard = true})) << world_.failure(); }

    std::shared_ptr<linphone::Call> peerCallsUs() { return world_.callFromTheFarEnd(); }

    bool peerReaches(linphone::Call::State state, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return recorder_->lastCall && recorder_->lastCall->getState() == state; },
                               timeoutMs);
    }

    static bool hasEnded(const std::shared_ptr<linphone::Call> &call)
    {
        const auto state = call->getState();
        return state == linphone::Call::State::End || state == linphone::Call::State::Released
            || state == linphone::Call::State::Error;
    }

    void click(const QString &name, const QString &within = {})
    {
        const auto button = tree_->waitForButton(name, within);
        ASSERT_TRUE(button) << "no button " << name.toStdString();
        ASSERT_TRUE(program_.click(button->centre()));
    }

    void openTab(const char *titleKey) { click(text(titleKey), {}); }

    // The program shows its main window and nothing else, and no other window covers it: what a
    // screenshot of the window shows is the program alone.
    void expectTheWindowAloneOnScreen(const char *when)
    {
        const QList<ShownWindow> shown = shownTopLevelWindows();
        const auto main = std::find_if(shown.cbegin(), shown.cend(),
                                       [&](const ShownWindow &window) { return window.id == program_.windowId(); });
        ASSERT_NE(main, shown.cend()) << when << ": the main window is shown";
        EXPECT_EQ(program_.shownWindows(), QList<quint64>{program_.windowId()})
            << when << ": the program shows no window besides its main window";
        for (const ShownWindow &window : shown)
            EXPECT_TRUE(window.id == main->id || !window.geometry.intersects(main->geometry))
                << when << ": the window \"" << window.name.toStdString() << "\" covers the program's window";
    }

    void screenshot(const QString &name)
    {
        EXPECT_TRUE(saveWindowScreenshot(program_.windowId(), QStringLiteral("program_calls_") + name));
    }

    // A ringing or dialling screen, its pulsing picture at its fullest.
    void screenshotWhileRinging(const QString &name)
    {
        EXPECT_TRUE(saveBrightestWindowScreenshot(program_.windowId(), QStringLiteral("program_calls_") + name,
                                                  std::chrono::milliseconds(2200)));
    }

    // The incoming screen's caller picture pulses in from nothing: waits until most of it is in colour.
    bool waitForCallerPicture(const QString &screen)
    {
        const auto picture = tree_->waitFor(text("accessible_caller_picture"), screen);
        return picture && QTest::qWaitFor([&] {
                   const QRect box = picture->extents;
                   const QImage image = QGuiApplication::primaryScreen()
                                            ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                                            .toImage();
                   qsizetype coloured = 0;
                   for (int y = 0; y < image.height(); ++y)
                       for (int x = 0; x < image.width(); ++x)
                           coloured += image.pixelColor(x, y).hsvSaturation() > 128;
                   return coloured * 2 > qsizetype(image.width()) * image.height() / 2;
               });
    }

    // Dials the number as a person would: the first digits typed, the last one clicked on the
    // keypad, then the call button.
    void dialByHand(const QString &number)
    {
        openTab("tab_dial");
        ASSERT_TRUE(tree_->waitFor(text("number_to_dial")));
        ASSERT_TRUE(program_.type(number.chopped(1)));
        click(StringTable::text(QStringLiteral("accessible_key")).arg(number.back()));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto field = tree_->find(text("number_to_dial"));
            return field && tree_->textOf(*field) == number;
        }));
        screenshot(QStringLiteral("dial_pad"));
        click(text("call_number"));
    }

    // Another window takes the focus, so the program is in the background. It stands beside the
    // program's window, as another program's would, not over it.
    void putTheProgramInTheBackground()
    {
        elsewhere_.setWindowTitle(QStringLiteral("Another program"));
        elsewhere_.resize(200, 100);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        elsewhere_.move(screen.right() - elsewhere_.width(), screen.bottom() - elsewhere_.height());
        elsewhere_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere_));
        elsewhere_.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto window = tree_->window();
            return window && !window->isActive();
        }));
    }

    // A call from the far end rings while another window has the focus: its notification is up
    // and the ring tone plays.
    void ringInTheBackground()
    {
        ASSERT_NO_FATAL_FAILURE(registerPeer());
        putTheProgramInTheBackground();
        incoming_ = peerCallsUs();
        ASSERT_TRUE(incoming_);
        const auto id = waitForCallNotification();
        ASSERT_TRUE(id) << notifications_.calls().join('\n').toStdString();
        notification_ = *id;
        ASSERT_TRUE(ourSpeaker_.waitForSound()) << "ringing";
    }

    QString closeOfTheNotification() const { return QStringLiteral("CloseNotification %1").arg(notification_); }

    // The id of the incoming call's notification, once the server has it.
    std::optional<uint> waitForCallNotification()
    {
        std::optional<uint> id;
        const bool posted = QTest::qWaitFor(
            [&] {
                const QStringList calls = notifications_.calls();
                const int index = calls.indexOf(
                    QRegularExpression(QStringLiteral("^Notify Incoming Call .*answer\\|Answer\\|ignore\\|Ignore$")));
                if (index >= 0)
                    id = uint(index + 1); // the server numbers its notifications from 1
                return id.has_value();
            },
            10000);
        return posted ? id : std::nullopt;
    }

    ProgramWorld world_{
        {.farEnds = {{kPeer, kPeerPassword}}, .sound = PrivatePulseServer::twoEndDevices(), .notifications = true}};
    const QTemporaryDir &dataDir_ = world_.dataFolder;
    PrivatePulseServer &pulse_ = *world_.sound;
    SystemBusMock &systemBus_ = world_.systemBus;
    NotificationDaemonMock &notifications_ = *world_.notifications;
    KamailioServer &kamailio_ = world_.kamailio;
    ProgramProcess &program_ = *world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
    std::shared_ptr<PeerCallRecorder> &recorder_ = world_.farEndCalls;
    MonitorRecorder ourSpeaker_{QStringLiteral("ours")};
    std::shared_ptr<linphone::Call> incoming_;
    uint notification_ = 0;
    QWidget elsewhere_;
};

} // namespace

TEST_F(ProgramCallsTest, DialledCallIsHeldSendsDigitsIsMutedAndEndsFromTheFarEnd)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    MonitorRecorder farSpeaker(QStringLiteral("far"));
    ASSERT_TRUE(farSpeaker.start());
    ASSERT_NO_FATAL_FAILURE(dialByHand(kPeer));
    ASSERT_TRUE(peerReaches(linphone::Call::State::IncomingReceived)) << "the INVITE reached the far end";
    ASSERT_TRUE(tree_->waitFor(text("outgoing_call")));
    screenshotWhileRinging(QStringLiteral("outgoing"));

    recorder_->lastCall->accept();
    ASSERT_TRUE(peerReaches(linphone::Call::State::StreamsRunning)) << "confirmed at the far end";
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(tree_->waitFor(midCall));
    pulse_.restartSource(QStringLiteral("ourtone"));
    EXPECT_TRUE(farSpeaker.waitForTone(kOurTone)) << "our microphone is heard at the far end";
    screenshot(QStringLiteral("mid_call"));

    click(text("hold_call"), midCall);
    ASSERT_TRUE(peerReaches(linphone::Call::State::PausedByRemote));
    // The far end answered our re-INVITE's sendonly (or inactive) offer: it only receives now.
    const auto direction = recorder_->lastCall->getCurrentParams()->getAudioDirection();
    EXPECT_TRUE(direction == linphone::MediaDirection::RecvOnly || direction == linphone::MediaDirection::Inactive)
        << int(direction);
    ASSERT_TRUE(tree_->waitForButton(text("resume_call"), midCall));
    screenshot(QStringLiteral("mid_call_held"));
    click(text("resume_call"), midCall);
    ASSERT_TRUE(peerReaches(linphone::Call::State::StreamsRunning));

    click(text("show_keypad"), midCall);
    ASSERT_TRUE(tree_->waitForButton(text("hide_keypad"), midCall));
    ASSERT_TRUE(program_.type(QStringLiteral("12")));
    click(StringTable::text(QStringLiteral("accessible_key")).arg(QStringLiteral("#")), midCall);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder_->digits == QStringLiteral("12#"); }, 10000))
        << "digits at the far end: " << recorder_->digits.toStdString();
    screenshot(QStringLiteral("mid_call_keypad"));
    click(text("hide_keypad"), midCall);

    pulse_.restartSource(QStringLiteral("ourtone"));
    ASSERT_TRUE(farSpeaker.waitForTone(kOurTone));
    click(text("mute_call"), midCall);
    EXPECT_TRUE(farSpeaker.waitForSilence()) << "muted, the far end hears nothing";
    ASSERT_TRUE(tree_->waitForButton(text("unmute_call"), midCall));
    screenshot(QStringLiteral("mid_call_muted"));
    click(text("unmute_call"), midCall);
    EXPECT_TRUE(farSpeaker.waitForTone(kOurTone)) << "unmuted, the far end hears us again";

    recorder_->lastCall->terminate();
    EXPECT_TRUE(tree_->waitForGone(midCall));
    EXPECT_TRUE(tree_->waitFor(text("number_to_dial"))) << "the tab is back on the keypad";
    screenshot(QStringLiteral("dial_pad_after_call"));
}

TEST_F(ProgramCallsTest, TransferSendsTheTargetToTheFarEndAndShowsTheResult)
{
    SippScenario transferred(QStringLiteral("uas_transfer.xml"), kSippPort);
    transferred.setLocalAddress(kSippAddress);
    ASSERT_TRUE(transferred.start());
    ASSERT_TRUE(kamailio_.addBinding(
        kTransferredPeer,
        QStringLiteral("sip:%1@%2:%3;transport=tcp").arg(kTransferredPeer, kSippAddress).arg(kSippPort)));
    ASSERT_NO_FATAL_FAILURE(dialByHand(kTransferredPeer));
    const QString midCall = text("call_in_progress");
    ASSERT_TRUE(tree_->waitFor(midCall)) << transferred.messages().join('\n').toStdString();

    // The contact picker opens with its search field focused: the typed number is a row of its own,
    // opened from the list, and its number button transfers.
    click(text("transfer"), midCall);
    ASSERT_TRUE(tree_->waitFor(text("accessible_contacts_list")));
    ASSERT_TRUE(program_.type(kTransferTarget));
    ASSERT_TRUE(program_.keys({QStringLiteral("Tab"), QStringLiteral("Return")}));
    std::optional<AccessibleTree::Node> numberButton;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            numberButton = tree_->findMatching([&](const AccessibleTree::Node &node) {
                return node.isButton() && node.name.startsWith(text("accessible_transfer_to"))
                    && node.name.endsWith(kTransferTarget);
            });
            return numberButton.has_value();
        },
        10000));
    ASSERT_TRUE(program_.click(numberButton->centre()));

    ASSERT_TRUE(transferred.waitForMessages(QStringLiteral("REFER"), 1, std::chrono::seconds(10)))
        << transferred.messages().join('\n').toStdString();
    const QString refer = transferred.messagesStartingWith(QStringLiteral("REFER")).constFirst();
    EXPECT_TRUE(refer.contains(
        QRegularExpression(QStringLiteral("\\nRefer-To: *<?sip:%1@127\\.0\\.0\\.1[;>\\r\\n]").arg(kTransferTarget))))
        << refer.toStdString();
    EXPECT_TRUE(tree_->waitFor(text("transfer_successful"))) << "the result toast";
    screenshot(QStringLiteral("transferred"));
    EXPECT_TRUE(transferred.waitForFinished(std::chrono::seconds(10)));
    EXPECT_EQ(transferred.exitCode(), 0) << transferred.messages().join('\n').toStdString();
}

TEST_F(ProgramCallsTest, IncomingCallRingsAndIsAnsweredInTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    EXPECT_TRUE(ourSpeaker_.waitForSound()) << "the ring tone plays on the default output";
    EXPECT_TRUE(waitForCallerPicture(text("incoming_call")));
    screenshot(QStringLiteral("incoming"));

    click(text("answer_call"), text("incoming_call"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    EXPECT_TRUE(tree_->waitFor(text("call_in_progress")));
    click(text("end_call"), text("call_in_progress"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(call); }, 10000));
}

TEST_F(ProgramCallsTest, IncomingCallInTheBackgroundIsAnsweredFromTheNotification)
{
    ASSERT_NO_FATAL_FAILURE(ringInTheBackground());

    ASSERT_TRUE(notifications_.emitAction(notification_, QStringLiteral("answer")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return incoming_->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    EXPECT_TRUE(notifications_.waitForCall(closeOfTheNotification()));
    EXPECT_TRUE(tree_->waitFor(text("call_in_progress")));
    incoming_->terminate();
    EXPECT_TRUE(tree_->waitForGone(text("call_in_progress")));
}

TEST_F(ProgramCallsTest, IncomingCallIgnoredFromTheNotificationIsDeclined)
{
    ASSERT_NO_FATAL_FAILURE(ringInTheBackground());

    ASSERT_TRUE(notifications_.emitAction(notification_, QStringLiteral("ignore")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(incoming_); }, 10000));
    EXPECT_EQ(incoming_->getErrorInfo()->getProtocolCode(), 603);
    EXPECT_TRUE(notifications_.waitForCall(closeOfTheNotification()));
    EXPECT_TRUE(ourSpeaker_.waitForSilence()) << "the ring tone stopped";
}

// A caller whose SIP display name is markup that would load a device: the incoming screen and the
// notification show it as written, and the program stays alive to decline the call.
TEST_F(ProgramCallsTest, ACallerNamedWithMarkupRingsWithTheNameAsWritten)
{
    const QString hostile = QStringLiteral("<img src=/dev/zero> <b>Eve</b>");
    SippScenario caller(QStringLiteral("uac_hostile_caller.xml"), kSippPort,
                        {{QStringLiteral("caller_name"), hostile}, {QStringLiteral("service"), kSipUser}},
                        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    caller.setLocalAddress(kSippAddress);
    putTheProgramInTheBackground();
    ASSERT_TRUE(caller.start());

    const QString incoming = text("incoming_call");
    ASSERT_TRUE(tree_->waitFor(incoming)) << caller.messages().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto caller = tree_->findMatching(
            [](const AccessibleTree::Node &node) { return node.description == text("accessible_caller_name"); },
            incoming);
        return caller && caller->name.contains(QStringLiteral("<b>Eve</b>"));
    })) << "the caller's field reads the name as written";
    const auto id = waitForCallNotification();
    ASSERT_TRUE(id) << notifications_.calls().join('\n').toStdString();
    EXPECT_EQ(notifications_.calls().at(int(*id) - 1),
              QStringLiteral("Notify Incoming Call %1 default||answer|Answer|ignore|Ignore").arg(hostile))
        << "a server without body markup is given the text as it is";
    expectTheWindowAloneOnScreen("at the incoming call");
    screenshotWhileRinging(QStringLiteral("hostile_caller"));

    ASSERT_TRUE(notifications_.emitAction(*id, QStringLiteral("ignore")));
    EXPECT_TRUE(caller.waitForFinished(std::chrono::seconds(10)));
    EXPECT_EQ(caller.exitCode(), 0) << caller.messages().join('\n').toStdString();
    EXPECT_EQ(caller.messagesStartingWith(QStringLiteral("SIP/2.0 603")).size(), 1);
    EXPECT_TRUE(tree_->waitForGone(incoming)) << "the program is alive and took the screen away";

    // Recents name the caller as written.
    openTab("tab_recent");
    const auto entry = [&] {
        return tree_->findMatching([&](const AccessibleTree::Node &node) { return node.name.startsWith(hostile); },
                                   text("accessible_history_list"));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry().has_value(); }, 10000));
    expectTheWindowAloneOnScreen("after the call");
    screenshot(QStringLiteral("hostile_caller_in_recents"));
}

// A caller whose display name is longer than the SIP stack can take is refused before it rings, and the
// program stays alive and registered for the caller after it, who rings and is answered.
TEST_F(ProgramCallsTest, ACallerWhoseNameIsTooLongIsRefusedAndTheNextCallerIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    SippScenario refused(
        QStringLiteral("uac_refused_caller.xml"), kSippPort,
        {{QStringLiteral("caller_name"), QString(10000, QLatin1Char('E'))}, {QStringLiteral("service"), kSipUser}},
        QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort));
    refused.setLocalAddress(kSippAddress);
    ASSERT_TRUE(refused.start());
    ASSERT_TRUE(refused.waitForFinished(std::chrono::seconds(10))) << refused.messages().join('\n').toStdString();
    EXPECT_EQ(refused.exitCode(), 0) << refused.messages().join('\n').toStdString();
    EXPECT_FALSE(tree_->find(text("incoming_call"))) << "the refused caller never rang";

    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call"))) << program_.standardError().right(3000).toStdString();
    click(text("answer_call"), text("incoming_call"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
    call->terminate();
    EXPECT_TRUE(tree_->waitForGone(text("call_in_progress")));
    EXPECT_FALSE(kamailio_.bindings(kSipUser).isEmpty()) << "still registered";
}

TEST_F(ProgramCallsTest, CallCancelledByTheCallerIsMissedInTheHistory)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    call->terminate();
    EXPECT_TRUE(tree_->waitForGone(text("incoming_call")));
    EXPECT_TRUE(ourSpeaker_.waitForSilence()) << "the ring tone stopped";

    openTab("tab_recent");
    const auto missed = [&] {
        return tree_->findMatching(
            [](const AccessibleTree::Node &node) {
                return node.name.contains(kPeer) && node.name.contains(QStringLiteral(", %1,").arg(text("missed")));
            },
            text("accessible_history_list"));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return missed().has_value(); }, 10000)) << "a missed entry for the caller";
    screenshot(QStringLiteral("history_missed"));
}

TEST_F(ProgramCallsTest, NetworkLossWhileRingingStopsTheToneAndClosesTheNotification)
{
    ASSERT_NO_FATAL_FAILURE(ringInTheBackground());

    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));
    EXPECT_TRUE(notifications_.waitForCall(closeOfTheNotification()));
    EXPECT_TRUE(ourSpeaker_.waitForSilence()) << "the ring tone stopped";
}

namespace {

// The same program whose data folder is a small tmpfs of its own, filled once it has signed in.
class ProgramCallsOnFullDiskTest : public ProgramCallsTest {
protected:
    ProgramWorld::DataFolder dataFolder() const override { return ProgramWorld::DataFolder::Tmpfs; }
};

} // namespace

TEST_F(ProgramCallsOnFullDiskTest, MissedCallRingsAndIsReportedAsNotSavedWhileStoredDataStays)
{
    ASSERT_NO_FATAL_FAILURE(registerPeer());
    const QString settingsFile = QDir(dataDir_.path()).filePath(QStringLiteral("settings.ini"));
    const QByteArray stored = TmpfsDataFolder::read(program_.processId(), settingsFile);
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_TRUE(TmpfsDataFolder::fill(program_.processId(), dataDir_.path()));

    const auto call = peerCallsUs();
    ASSERT_TRUE(call);
    ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
    EXPECT_TRUE(ourSpeaker_.waitForSound()) << "the ring tone sounds with no byte left on the disk";
    call->terminate();
    EXPECT_TRUE(tree_->waitForGone(text("incoming_call")));
    EXPECT_TRUE(tree_->waitFor(text("stored_file_write_failed"))) << "the missed call is reported as not saved";
    screenshot(QStringLiteral("full_disk_not_saved"));
    EXPECT_EQ(TmpfsDataFolder::read(program_.processId(), settingsFile), stored) << "what was stored stays";

    ASSERT_TRUE(program_.keys({"ctrl+q"}));
    ASSERT_TRUE(program_.waitForExit());
    EXPECT_EQ(program_.exitCode(), 0);
}

namespace {

// The same program whose data folder is a small tmpfs of its own with no byte left from the start,
// so the sign-in's own writes fail while the login window gives way to the main window.
class ProgramCallsOnFullDiskFromTheStartTest : public ProgramCallsTest {
protected:
    ProgramWorld::DataFolder dataFolder() const override { return ProgramWorld::DataFolder::FullTmpfs; }

    void missedCall()
    {
        const auto call = peerCallsUs();
        ASSERT_TRUE(call);
        ASSERT_TRUE(tree_->waitFor(text("incoming_call")));
        call->terminate();
        ASSERT_TRUE(tree_->waitForGone(text("incoming_call")));
    }
};

} // namespace

TEST_F(ProgramCallsOnFullDiskFromTheStartTest, FailedWritesStayShownUntilDismissedOrAWriteGoesThrough)
{
    const QString notSaved = text("stored_file_write_failed");
    EXPECT_TRUE(tree_->waitFor(notSaved)) << "the sign-in's failed write is shown in the main window";
    screenshot(QStringLiteral("full_disk_at_sign_in"));
    ASSERT_TRUE(tree_->press(text("dismiss_message")));
    EXPECT_TRUE(tree_->waitForGone(notSaved));

    ASSERT_NO_FATAL_FAILURE(registerPeer());
    ASSERT_NO_FATAL_FAILURE(missedCall());
    EXPECT_TRUE(tree_->waitFor(notSaved)) << "the missed call's history is not saved either";

    const QString settingsFile = QDir(dataDir_.path()).filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(TmpfsDataFolder::makeRoom(program_.processId(), dataDir_.path()));
    ASSERT_NO_FATAL_FAILURE(missedCall());
    EXPECT_TRUE(tree_->waitForGone(notSaved)) << "the next write went through";
    EXPECT_TRUE(TmpfsDataFolder::read(program_.processId(), settingsFile).contains("callHistory"));

    ASSERT_TRUE(program_.keys({"ctrl+q"}));
    ASSERT_TRUE(program_.waitForExit());
    EXPECT_EQ(program_.exitCode(), 0);
}

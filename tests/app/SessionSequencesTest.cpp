#include "base/StringTable.h"
#include "support/CaseName.h"
#include "support/program/ProgramWorld.h"
#include "support/program/ProvisionedUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ProvisionedUser;

// AT-SPI's role of a menu's entry, also of the menu bar's titles.
constexpr int kMenuItemRole = 35;

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

// Sequences of sign-out, sleep, wake, retries and network loss on the real program under Xvfb,
// against the fake Kazoo server on 127.0.0.1:443 and Kamailio, with NetworkManager and logind
// played by python3-dbusmock. Each sequence ends in a state checked on the wire (the back-end's
// request log, Kamailio's bindings) and in the window (its accessible tree).
class SessionSequencesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world_.start()) << world_.failure(); }

    void TearDown() override { EXPECT_FALSE(program_->logFileText().contains(kPassword)); }

    void startProgram() { ASSERT_TRUE(world_.startProgram(ProgramWorld::Stage::Window)) << world_.failure(); }

    void quitProgram()
    {
        ASSERT_TRUE(useMenu(text("telvo_office"), text("quit_telvo_office")));
        ASSERT_TRUE(program_->waitForExit());
        tree_.reset();
    }

    // Presses a button through its own accessibility action.
    bool press(const QString &name)
    {
        const auto button = tree_->waitForButton(name);
        return button && tree_->press(*button);
    }

    std::optional<AccessibleTree::Node> waitForMenuItem(const QString &name)
    {
        std::optional<AccessibleTree::Node> found;
        const auto match
            = [&name](const AccessibleTree::Node &node) { return node.role == kMenuItemRole && node.name == name; };
        return QTest::qWaitFor([&] { return (found = tree_->findMatching(match)).has_value(); }, 10000) ? found
                                                                                                        : std::nullopt;
    }

    // Opens the menu and runs its item, both through their own actions; the menu is closed again.
    bool useMenu(const QString &menu, const QString &item)
    {
        const auto title = waitForMenuItem(menu);
        if (!title || !tree_->doAction(*title, "ShowMenu"))
            return false;
        const auto entry = waitForMenuItem(item);
        if (!entry || !tree_->doAction(*entry, "Press"))
            return false;
        if (program_->process().state() == QProcess::Running && tree_->find(item))
            tree_->doAction(*title, "ShowMenu");
        return true;
    }

    // The login window's manual form, with "stay signed in" ticked, so that only the session's end
    // can keep the next start from signing in.
    void signInThroughTheLoginWindow()
    {
        const auto link = tree_->waitFor(text("explicit_configuration"));
        ASSERT_TRUE(link && tree_->press(*link));
        const auto stay = tree_->waitForButton(text("stay_signed_in"));
        ASSERT_TRUE(stay);
        if (!stay->isChecked()) {
            ASSERT_TRUE(tree_->doAction(*stay, "Toggle"));
        }
        for (const auto &[label, value] : {std::pair{"email_label", kEmail}, std::pair{"password_label", kPassword},
                                           std::pair{"account_label", kAccountText}}) {
            const auto field = tree_->waitFor(text(label));
            ASSERT_TRUE(field && tree_->setText(*field, value)) << label;
        }
        ASSERT_TRUE(press(text("login")));
    }

    int signInsShown() { return program_->standardError().count("Set status as " + kDisplayName); }

    // Signed in once more than the count of header updates given.
    void waitUntilSignedIn(int signInsBefore)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return signInsShown() > signInsBefore; }, 30000))
            << program_->standardError().right(4000).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
        EXPECT_TRUE(tree_->waitFor(kDisplayName)) << "the header names the user";
    }

    int authRequests() const { return server_.requestsTo("/v1/user_auth").size(); }

    // Sleeps and wakes the machine; the sign-in, when there is one, starts while the wake is handled.
    void sleepAndWake()
    {
        const int wakes = program_->standardError().count("SYSTEM WOKE UP");
        ASSERT_TRUE(systemBus_.emitPrepareForSleep(true));
        ASSERT_TRUE(program_->waitForLogLine("SYSTEM WENT TO SLEEP MODE"));
        ASSERT_TRUE(systemBus_.emitPrepareForSleep(false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return program_->standardError().count("SYSTEM WOKE UP") > wakes; }, 10000));
    }

    // Whatever the program did about the last event is done once it answers a second start.
    void waitForTheProgramToSettle()
    {
        const QString marker = QStringLiteral("telvooffice://settled-%1").arg(++settles_);
        ASSERT_EQ(ProgramProcess::runSecondStart({"--data-dir", dataDir_.path(), marker}), 0);
        ASSERT_TRUE(program_->waitForLogLine("URL: " + marker));
    }

    // What the program logged since its last line holding this mark.
    QString logSince(const QString &mark) { return program_->standardError().section(mark, -1); }

    void expectTheLoginWindowAndNoSession(int authsBefore, const QString &logSinceTheEvent)
    {
        EXPECT_TRUE(tree_->waitForButton(text("login"))) << "the login window's options";
        EXPECT_FALSE(tree_->find(text("tab_settings"))) << "no main window";
        EXPECT_EQ(authRequests(), authsBefore) << "no sign-in request";
        EXPECT_FALSE(logSinceTheEvent.contains("queryHTTPProvider")) << logSinceTheEvent.toStdString();
        EXPECT_TRUE(kamailio_.bindings(kSipUser).isEmpty()) << "no registration";
    }

    void chooseSettingsTab() { ASSERT_TRUE(press(text("tab_settings"))); }

    // Whatever single sign-on opens goes nowhere.
    void registerSilentBrowser()
    {
        const QString applications = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("applications");
        ASSERT_TRUE(QDir().mkpath(applications));
        QFile entry(QDir(applications).filePath("silent-browser.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(
            "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %u\nMimeType=x-scheme-handler/https;\n");
        entry.close();
        QProcess mime;
        mime.start("xdg-mime", {"default", "silent-browser.desktop", "x-scheme-handler/https"});
        ASSERT_TRUE(mime.waitForFinished(15000) && mime.exitCode() == 0);
    }

    ProgramWorld world_;
    const QTemporaryDir &dataDir_ = world_.dataFolder;
    SystemBusMock &systemBus_ = world_.systemBus;
    FakeKazooServer &server_ = world_.server;
    KamailioServer &kamailio_ = world_.kamailio;
    // A new one at each start.
    std::optional<ProgramProcess> &program_ = world_.program;
    std::optional<AccessibleTree> &tree_ = world_.tree;
    int settles_ = 0;
};

// Ways a user ends a session in the login or main window: each is final until the user signs in
// again, through sleep, wake and the next start.
class SessionEndIsFinal;
struct SessionEnd {
    const char *what;
    void (SessionEndIsFinal::*end)();
};

void PrintTo(const SessionEnd &end, std::ostream *out)
{
    *out << end.what;
}

class SessionEndIsFinal : public SessionSequencesTest, public ::testing::WithParamInterface<SessionEnd> {
public:
    void signOutFromTheMenu()
    {
        ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
        ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
        ASSERT_TRUE(useMenu(text("telvo_office"), text("sign_out")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
        ASSERT_TRUE(program_->waitForLogLine("didLogoutSuccessfully"));
    }

    void cancelInTheLoginWindow()
    {
        server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
        ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == 1; }, 10000));
        const auto cancel = tree_->waitFor(text("cancel login"));
        ASSERT_TRUE(cancel && tree_->press(*cancel));
        ASSERT_TRUE(program_->waitForLogLine("didAbortConnection"));
        server_.clearSwitches();
        server_.release("auth");
    }
};

TEST_P(SessionEndIsFinal, SleepWakeAndTheNextStartSignNobodyIn)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().end)());
    const int authsBefore = authRequests();
    ASSERT_TRUE(tree_->waitForButton(text("login"), {}, 15000)) << "back on the login window's options";

    ASSERT_NO_FATAL_FAILURE(sleepAndWake());
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    expectTheLoginWindowAndNoSession(authsBefore, logSince("SYSTEM WOKE UP"));

    ASSERT_NO_FATAL_FAILURE(quitProgram());
    startProgram();
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    expectTheLoginWindowAndNoSession(authsBefore, logSince("New Launch"));
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndIsFinal,
                         ::testing::Values(SessionEnd{"sign out from the menu", &SessionEndIsFinal::signOutFromTheMenu},
                                           SessionEnd{"cancel in the login window",
                                                      &SessionEndIsFinal::cancelInTheLoginWindow}),
                         CaseName());

TEST_F(SessionSequencesTest, SignedInSleepWakeSignsInAgain)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
    const int authsBefore = authRequests();
    const int signIns = signInsShown();
    ASSERT_NO_FATAL_FAILURE(sleepAndWake());
    EXPECT_TRUE(QTest::qWaitFor([&] { return authRequests() > authsBefore; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(signIns));
    EXPECT_TRUE(tree_->find(text("tab_settings"))) << "still the main window";
}

// The settings tab signs out and in by itself and follows the sign-in manager through a retry; its
// sign-out and cancel leave the main window with the signed-out header.
TEST_F(SessionSequencesTest, SettingsTabFollowsRetriesAndKeepsTheMainWindow)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
    ASSERT_NO_FATAL_FAILURE(chooseSettingsTab());

    ASSERT_TRUE(press(text("Sign Out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    EXPECT_TRUE(tree_->waitFor(text("logged_out"))) << "the signed-out header";
    EXPECT_TRUE(tree_->waitForButton(text("Sign In")));

    // The account names no host: the tab signs in at the stored office host, the fake back-end.
    auto signInFromTheTab = [&] {
        for (const auto &[placeholder, value] : {std::pair{"email_address", kEmail}, std::pair{"password", kPassword},
                                                 std::pair{"account_name", QStringLiteral("acme")}}) {
            const auto field = tree_->waitFor(text(placeholder));
            ASSERT_TRUE(field && tree_->setText(*field, value)) << placeholder;
        }
        ASSERT_TRUE(press(text("Sign In")));
    };
    const int authsBefore = authRequests();
    const int signIns = signInsShown();
    const int loginWindows = program_->standardError().count("Showing the login window");
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 503}});
    ASSERT_NO_FATAL_FAILURE(signInFromTheTab());
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == authsBefore + 1; }, 10000));
    ASSERT_TRUE(program_->waitForLogLine("Retrying duration:10"));
    EXPECT_TRUE(tree_->waitForButton(text("Cancel"))) << "the retry wait can be cancelled";
    server_.clearSwitches();
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(signIns));
    EXPECT_EQ(authRequests(), authsBefore + 2);
    // Signed in, the main window shows the contacts again.
    ASSERT_NO_FATAL_FAILURE(chooseSettingsTab());
    EXPECT_TRUE(tree_->waitForButton(text("Sign Out")));

    ASSERT_TRUE(press(text("Sign Out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000));
    EXPECT_TRUE(tree_->waitFor(text("logged_out")));

    const int retries = program_->standardError().count("Retrying duration:10");
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"status", 503}});
    ASSERT_NO_FATAL_FAILURE(signInFromTheTab());
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == authsBefore + 3; }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program_->standardError().count("Retrying duration:10") > retries; }, 10000));
    ASSERT_TRUE(press(text("Cancel")));
    ASSERT_TRUE(program_->waitForLogLine("STATE ALLOW : from : WAIT-FOR-RETRY  to : ABORT"));
    EXPECT_TRUE(tree_->waitFor(text("logged_out")));
    EXPECT_TRUE(tree_->waitForButton(text("Sign In")));
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    EXPECT_EQ(program_->standardError().count("Showing the login window"), loginWindows) << "the main window stays";
    EXPECT_TRUE(kamailio_.bindings(kSipUser).isEmpty());
}

// A sign-in from the form after a sign-out is an attempt like any other: the machine sleeps while
// the back-end holds its answer, and the wake's new attempt signs in.
TEST_F(SessionSequencesTest, SignInAfterASignOutResumesAfterSleepAndWake)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
    ASSERT_TRUE(useMenu(text("telvo_office"), text("sign_out")));
    ASSERT_TRUE(program_->waitForLogLine("didLogoutSuccessfully"));
    ASSERT_NO_FATAL_FAILURE(quitProgram());

    startProgram();
    ASSERT_TRUE(tree_->waitForButton(text("login"))) << "signed out: the login window's options";
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "first"}});
    const int authsBefore = authRequests();
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == authsBefore + 1; }, 10000));
    ASSERT_TRUE(tree_->waitFor(text("cancel login"))) << "the progress screen";

    ASSERT_NO_FATAL_FAILURE(sleepAndWake());
    EXPECT_TRUE(QTest::qWaitFor([&] { return authRequests() == authsBefore + 2; }, 10000)) << "the wake asks again";
    server_.clearSwitches();
    server_.release("first");
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
    EXPECT_TRUE(tree_->find(text("tab_settings"))) << "the main window";
}

// Cancel answers at once while the machine sleeps during the progress screen, and the wake that
// follows signs nobody in.
TEST_F(SessionSequencesTest, CancelWhileAsleepDuringTheProgressScreenAnswersAtOnce)
{
    startProgram();
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "auth"}});
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == 1; }, 10000));
    const auto cancel = tree_->waitFor(text("cancel login"));
    ASSERT_TRUE(cancel) << "the progress screen";

    ASSERT_TRUE(systemBus_.emitPrepareForSleep(true));
    ASSERT_TRUE(program_->waitForLogLine("SYSTEM WENT TO SLEEP MODE"));
    ASSERT_TRUE(tree_->press(*cancel));
    EXPECT_TRUE(tree_->waitForButton(text("login"), {}, 5000)) << "the options screen at once";
    ASSERT_TRUE(program_->waitForLogLine("didAbortConnection"));

    ASSERT_TRUE(systemBus_.emitPrepareForSleep(false));
    ASSERT_TRUE(program_->waitForLogLine("SYSTEM WOKE UP"));
    server_.clearSwitches();
    server_.release("auth");
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    expectTheLoginWindowAndNoSession(1, logSince("SYSTEM WOKE UP"));
}

// Sign Out while the wake's re-sign-in waits for the back-end ends that attempt: its answer, when
// it comes, registers nothing, and the next start stays signed out.
TEST_F(SessionSequencesTest, SignOutDuringTheWakeReSignInEndsIt)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE(signInThroughTheLoginWindow());
    ASSERT_NO_FATAL_FAILURE(waitUntilSignedIn(0));
    server_.setSwitch("PUT /v1/user_auth", QJsonObject{{"hold", "wake"}});
    const int authsBefore = authRequests();
    ASSERT_NO_FATAL_FAILURE(sleepAndWake());
    ASSERT_TRUE(QTest::qWaitFor([&] { return authRequests() == authsBefore + 1; }, 10000))
        << "the wake's re-sign-in waits for its answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio_.bindings(kSipUser).isEmpty(); }, 10000))
        << "unregistered for the sleep";

    ASSERT_TRUE(useMenu(text("telvo_office"), text("sign_out")));
    ASSERT_TRUE(tree_->waitForButton(text("login"), {}, 15000)) << "the login window's options";
    const qsizetype requestsAtSignOut = server_.requests().size();
    server_.clearSwitches();
    server_.release("wake");
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    EXPECT_EQ(server_.requests().size(), requestsAtSignOut) << "the ended attempt asks for nothing more";
    EXPECT_TRUE(kamailio_.bindings(kSipUser).isEmpty()) << "no REGISTER";
    EXPECT_FALSE(logSince("SYSTEM WOKE UP").contains("initiateSIPRegistration"));

    ASSERT_NO_FATAL_FAILURE(quitProgram());
    startProgram();
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    expectTheLoginWindowAndNoSession(authsBefore + 1, logSince("New Launch"));
}

TEST_F(SessionSequencesTest, NetworkLossDuringSingleSignOnLeavesTheBanner)
{
    ASSERT_NO_FATAL_FAILURE(registerSilentBrowser());
    startProgram();
    ASSERT_TRUE(press(text("login")));
    ASSERT_TRUE(tree_->waitFor(text("cancel login"))) << "waiting for the browser";
    ASSERT_TRUE(systemBus_.setNetworkState(SystemBusMock::kNetworkDisconnected));
    EXPECT_TRUE(tree_->waitForButton(text("login"))) << "the options screen";
    EXPECT_TRUE(tree_->waitFor(text("no_network"))) << "with the banner";
    ASSERT_NO_FATAL_FAILURE(waitForTheProgramToSettle());
    EXPECT_TRUE(tree_->find(text("no_network"))) << "the banner stays";
    EXPECT_TRUE(server_.requests().isEmpty());
}

} // namespace

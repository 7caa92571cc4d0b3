#pragma once

#include "support/FakeKazooServer.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/dbusmock/NotificationDaemonMock.h"
#include "support/dbusmock/SystemBusMock.h"
#include "support/peers/KamailioServer.h"
#include "support/program/AccessibleTree.h"
#include "support/program/ProgramProcess.h"
#include "support/sipcalls/LoopbackSipCore.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

// Everything a test of the real program (build/app/telvo-office) runs against, started in order
// and stopped in the opposite one: a private PulseAudio when asked for, the fake Kazoo back-end on
// 127.0.0.1:443, NetworkManager (online) and logind on a private system bus, the notification
// server when asked for, Kamailio for the provisioned user (ProvisionedUser) and the far ends, then
// the program, running, at its window or signed in through the login form; a far end (a second
// SIP core of this process) registers when the test asks. For test programs with NETNS and XVFB,
// and KEYRING to sign in. A step that fails answers false and says why in failure().
class ProgramWorld {
public:
    struct Options {
        // SIP users Kamailio knows besides the provisioned one, with their passwords.
        QMap<QString, QString> farEnds;
        // The devices of a private PulseAudio (PrivatePulseServer); none runs when empty.
        QStringList sound;
        // The notification server on the session bus.
        bool notifications = false;
        // Kamailio waits for startKamailio(): for tests that sign in only in some cases, or that
        // play the registrar on its port themselves.
        bool kamailioOnDemand = false;
        // The data folder's template (QTemporaryDir); Qt's default, which holds blanks, when empty.
        QString dataFolderTemplate;
    };

    enum class DataFolder {
        // --data-dir: the world's temporary folder, or Launch::folder.
        Temporary,
        // That folder covered by a small tmpfs of the program's own (TmpfsDataFolder).
        Tmpfs,
        // The same with no byte left as the program starts.
        FullTmpfs,
        // No --data-dir: the program keeps its files in the user's folders (XDG_DATA_HOME,
        // XDG_CONFIG_HOME); the folder holds only the test CA.
        None,
    };

    // How far startProgram() takes a start.
    enum class Stage {
        // The process is started; nothing is waited for.
        Running,
        // Its window is shown with the keyboard focus, and its accessible tree attached when it shows one.
        Window,
        // Signed in through the login form as the provisioned user: registered and named in the header.
        SignedIn,
    };

    struct Launch {
        DataFolder dataFolder = DataFolder::Temporary;
        // Instead of the world's temporary folder.
        QString folder;
        // After the world's own (data folder, test CA, accounts service).
        QStringList arguments;
        // A command that runs the program in its own place (exec), the program after it: setpriv,
        // a shell that sets the umask, unshare.
        QStringList runAs;
        // Instead of the built program (an installed copy).
        QString binary;
        QMap<QString, QString> environment;
        // The program shows its accessible tree, and the world attaches `tree` to it.
        bool accessible = true;
    };

    // The far end's sound: files (silence) unless it uses the private PulseAudio's
    // "Sine source at 440 Hz" and "Far_Speaker" (PrivatePulseServer::twoEndDevices).
    struct FarEnd {
        bool soundCard = false;
        // The name it shows to those it calls; none when empty.
        QString displayName;
    };

    static constexpr int kFarEndPort = 5070;

    ProgramWorld();
    explicit ProgramWorld(const Options &options);
    ProgramWorld(const ProgramWorld &) = delete;
    ProgramWorld &operator=(const ProgramWorld &) = delete;

    // Everything but the program.
    bool start();
    bool startKamailio();
    // A start of the program: the first one is `program` as the world made it (a test may set it up
    // before), each later one a new program on the same data folder.
    bool startProgram(Stage stage, const Launch &launch);
    bool startProgram(Stage stage);
    // The provisioned user holds a binding at Kamailio.
    bool registered() const;

    // The far end registered at Kamailio as `user`, one of Options::farEnds, on kFarEndPort; its
    // calls are recorded in farEndCalls.
    bool registerFarEnd(const QString &user, const FarEnd &how);
    bool registerFarEnd(const QString &user);
    // A call from the far end to the provisioned user.
    std::shared_ptr<linphone::Call> callFromTheFarEnd() const;

    // What the last step that failed did not do, with the end of what the program wrote.
    std::string failure();

    QTemporaryDir dataFolder;
    std::optional<PrivatePulseServer> sound;
    FakeKazooServer server;
    SystemBusMock systemBus;
    std::optional<NotificationDaemonMock> notifications;
    KamailioServer kamailio;
    // The program of the latest start.
    std::optional<ProgramProcess> program;
    std::optional<AccessibleTree> tree;
    std::optional<LoopbackSipCore> farEnd;
    std::shared_ptr<PeerCallRecorder> farEndCalls = std::make_shared<PeerCallRecorder>();

private:
    // From the login window of a started program with its accessible tree, by the keyboard.
    bool signIn();
    bool fail(const QString &step);
    QStringList commandFor(const Launch &launch) const;

    Options options_;
    bool programStarted_ = false;
    QString failure_;
};

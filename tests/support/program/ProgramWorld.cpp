#include "support/program/ProgramWorld.h"

#include "support/program/ProgramSignIn.h"
#include "support/program/ProvisionedUser.h"
#include "support/program/TmpfsDataFolder.h"

#include <QtTest/QTest>

namespace {

QMap<QString, QString> sipUsers(const ProgramWorld::Options &options)
{
    QMap<QString, QString> users = options.farEnds;
    users.insert(ProvisionedUser::kSipUser, ProvisionedUser::kSipPassword);
    return users;
}

} // namespace

ProgramWorld::ProgramWorld()
    : ProgramWorld(Options{})
{
}

ProgramWorld::ProgramWorld(const Options &options)
    : dataFolder(options.dataFolderTemplate.isEmpty() ? QTemporaryDir() : QTemporaryDir(options.dataFolderTemplate))
    , kamailio(sipUsers(options), ProvisionedUser::kRealm)
    , program(std::in_place)
    , options_(options)
{
    // Made with the world: it points this process and what it starts at its socket.
    if (!options.sound.isEmpty())
        sound.emplace(options.sound);
    if (options.notifications)
        notifications.emplace();
}

bool ProgramWorld::start()
{
    if (!dataFolder.isValid())
        return fail(QStringLiteral("no temporary data folder"));
    if (sound && !sound->start())
        return fail(QStringLiteral("the private PulseAudio"));
    if (!server.start(443))
        return fail(QStringLiteral("the fake back-end on port 443"));
    if (!systemBus.startForTheProgram())
        return fail(QStringLiteral("the system bus with NetworkManager and logind"));
    if (notifications && !notifications->start())
        return fail(QStringLiteral("the notification server"));
    return options_.kamailioOnDemand || startKamailio();
}

bool ProgramWorld::startKamailio()
{
    return kamailio.start() || fail(QStringLiteral("Kamailio: ") + kamailio.logText());
}

bool ProgramWorld::startProgram(Stage stage)
{
    return startProgram(stage, Launch{});
}

bool ProgramWorld::startProgram(Stage stage, const Launch &launch)
{
    tree.reset();
    if (programStarted_)
        program.emplace();
    programStarted_ = true;
    if (launch.accessible)
        program->showAccessibleTree();
    for (auto variable = launch.environment.cbegin(); variable != launch.environment.cend(); ++variable)
        program->setEnvironment(variable.key(), variable.value());
    program->setCommand(commandFor(launch));
    if (launch.dataFolder == DataFolder::None)
        program->useDefaultDataFolder();
    if (!program->start(server, launch.folder.isEmpty() ? dataFolder.path() : launch.folder, launch.arguments))
        return fail(QStringLiteral("the program did not start"));
    if (stage == Stage::Running)
        return true;
    if (!program->waitForWindow())
        return fail(QStringLiteral("the window did not show"));
    if (launch.accessible) {
        tree.emplace(program->processId());
        if (!tree->attach())
            return fail(QStringLiteral("no accessible tree"));
    }
    if (stage == Stage::Window)
        return true;
    return signIn();
}

QStringList ProgramWorld::commandFor(const Launch &launch) const
{
    QStringList command = launch.runAs;
    if (launch.dataFolder == DataFolder::Tmpfs || launch.dataFolder == DataFolder::FullTmpfs)
        command << TmpfsDataFolder::command(launch.folder.isEmpty() ? dataFolder.path() : launch.folder,
                                            launch.dataFolder == DataFolder::FullTmpfs);
    return command << (launch.binary.isEmpty() ? ProgramProcess::binary() : launch.binary);
}

bool ProgramWorld::signIn()
{
    if (!tree)
        return fail(QStringLiteral("signing in needs the accessible tree"));
    const QString failed = ProgramSignIn::throughTheForm(*program, *tree, [this] { return registered(); });
    return failed.isEmpty() || fail(failed);
}

bool ProgramWorld::registered() const
{
    return !kamailio.bindings(ProvisionedUser::kSipUser).isEmpty();
}

bool ProgramWorld::registerFarEnd(const QString &user)
{
    return registerFarEnd(user, FarEnd{});
}

bool ProgramWorld::registerFarEnd(const QString &user, const FarEnd &how)
{
    if (!options_.farEnds.contains(user))
        return fail(QStringLiteral("Kamailio does not know the far end ") + user);
    farEnd.emplace(user, kFarEndPort, KamailioServer::kPort);
    if (how.soundCard && !farEnd->useSoundCard("Sine source at 440 Hz", "Far_Speaker"))
        return fail(QStringLiteral("the far end has no sound card"));
    farEnd->core()->addListener(farEndCalls);
    farEnd->registerAs(user, options_.farEnds.value(user), ProvisionedUser::kRealm);
    if (!how.displayName.isEmpty()) {
        const auto account = farEnd->core()->getDefaultAccount();
        auto params = account->getParams()->clone();
        auto identity = params->getIdentityAddress()->clone();
        identity->setDisplayName(how.displayName.toStdString());
        params->setIdentityAddress(identity);
        account->setParams(params);
    }
    return QTest::qWaitFor([&] { return farEnd->isRegistered(); }, 10000)
        || fail(QStringLiteral("the far end did not register:\n") + kamailio.logText());
}

std::shared_ptr<linphone::Call> ProgramWorld::callFromTheFarEnd() const
{
    return farEnd->core()->invite(
        QStringLiteral("sip:%1@%2").arg(ProvisionedUser::kSipUser, ProvisionedUser::kRealm).toStdString());
}

bool ProgramWorld::fail(const QString &step)
{
    failure_ = step;
    return false;
}

std::string ProgramWorld::failure()
{
    QString text = failure_;
    if (programStarted_)
        text += QStringLiteral("\n") + program->standardError().right(3000);
    return text.toStdString();
}

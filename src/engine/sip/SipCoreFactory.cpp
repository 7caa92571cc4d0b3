#include "engine/sip/SipCoreFactory.h"

#include "base/AppPaths.h"
#include "engine/sip/SipInstanceId.h"

#include <linphone++/linphone.hh>

#include <QStringList>
#include <QThreadPool>

#include <mutex>

// The media library's SRTP set-up, exported but missing from its installed headers. Each core
// takes a reference as it is made and gives it back as it goes; the first reference starts the
// SRTP library (its crypto back-end and self-tests): two thirds of a first core's creation here.
extern "C" int ms_srtp_init(void);

namespace {

const QStringList kEnabledAudioCodecs{"PCMU", "PCMA", "G722", "speex", "L16"};

void keepOnlyOurCodecs(const std::shared_ptr<linphone::Core> &core)
{
    for (const auto &payload : core->getAudioPayloadTypes())
        payload->enable(kEnabledAudioCodecs.contains(QString::fromStdString(payload->getMimeType())));
}

// Calls go through the office proxy on a plain network path: no STUN, ICE, TURN or UPnP.
std::shared_ptr<linphone::NatPolicy> withoutNatTraversal(const std::shared_ptr<linphone::Core> &core)
{
    auto policy = core->createNatPolicy();
    policy->enableStun(false);
    policy->enableIce(false);
    policy->enableTurn(false);
    policy->enableUpnp(false);
    return policy;
}

} // namespace

void SipCoreFactory::prepareLibrary()
{
    // One reference held for the life of the process: later cores find SRTP ready. A caller
    // arriving while another thread runs it waits for it to end.
    [[maybe_unused]] static const int srtpReference = ms_srtp_init();
}

void SipCoreFactory::prepareLibraryInBackground()
{
    static std::once_flag started;
    std::call_once(started, [] { QThreadPool::globalInstance()->start(&SipCoreFactory::prepareLibrary); });
}

std::shared_ptr<linphone::Core> SipCoreFactory::createCore()
{
    prepareLibrary();
    // The library appends its file names to these folders as they stand.
    const std::string folder = (AppPaths::dataFolder() + QLatin1Char('/')).toStdString();
    auto factory = linphone::Factory::get();
    factory->setDataDir(folder);
    factory->setConfigDir(folder);
    // The media library's plugins are video ones (OpenGL display); loading them took a third
    // of the core's creation. A path that is never a folder loads none.
    factory->setMspluginsDir("/dev/null");

    // No configuration file: the library would keep the SIP password in it in clear. No
    // databases either (messages, call history, ZRTP secrets): they are set before the core is
    // made, as it opens them while it starts, which also took a third of the start.
    auto config = factory->createConfig("");
    config->setString("storage", "uri", "null");
    config->setString("storage", "call_logs_db_uri", "null");
    config->setString("storage", "zrtp_secrets_db_uri", "null");
    config->setInt("sound", "tone_indications", 0);
    config->setInt("sip", "auto_net_state_mon", 0);
    // The call history is the contact store's; the library's own list would keep every call's
    // record in memory for as long as the core runs.
    config->setInt("misc", "history_max_size", 0);
    // Without a stored id the library makes a new one per core, and every start adds a binding.
    config->setString("misc", "uuid", SipInstanceId::forThisInstallation().toStdString());
    auto core = factory->createCoreWithConfig(config, nullptr);
    // With its own monitor off from the start, the library waits to be told the network is up.
    core->setNetworkReachable(true);

    core->setRing("");
    core->setRingback("");
    core->enableVideoCapture(false);
    core->enableVideoDisplay(false);
    // Unanswered calls ring until the user acts; RTP pauses never end a call on their own.
    core->setIncTimeout(24 * 3600);
    core->setNortpTimeout(3600);
    core->setNatPolicy(withoutNatTraversal(core));
    core->enableIpv6(false);
    // No chat: an incoming MESSAGE gets 501 instead of reaching the library's chat path, which
    // crashes without a message store.
    core->disableChat(linphone::Reason::NotImplemented);
    keepOnlyOurCodecs(core);
    return core;
}

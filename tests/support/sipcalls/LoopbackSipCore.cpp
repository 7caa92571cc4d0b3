#include "support/sipcalls/LoopbackSipCore.h"

#include "engine/sip/SipCoreFactory.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// One second of a 440 Hz tone, 8 kHz mono 16-bit WAV: what the core "captures".
bool writeTone(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 samples = 8000;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 n = 0; n < samples; ++n)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * n / 8000.0));
    return out.status() == QDataStream::Ok;
}

} // namespace

// The tone lives in a folder of this process: a shared file could be missing or half-written
// while a test beside this one creates it, and a core without it sends no audio at all.
QString LoopbackSipCore::toneFile()
{
    static QTemporaryDir folder;
    static const QString path = writeTone(folder.filePath(QStringLiteral("tone.wav")))
        ? folder.filePath(QStringLiteral("tone.wav"))
        : QString();
    if (path.isEmpty())
        qFatal("The tone file of the test cores could not be written");
    return path;
}

LoopbackSipCore::LoopbackSipCore(const QString &user, int port, int proxyPort, int iterateIntervalMs)
    : port_(port)
{
    startIteratedEvery(iterateIntervalMs);
    addAccount(user, proxyPort);
}

LoopbackSipCore::LoopbackSipCore(const QString &user, int port, int proxyPort, Pacing pacing)
    : port_(port)
{
    if (pacing == Pacing::AsTheProgram)
        startPacedAsTheProgram();
    else
        startIteratedEvery(2);
    addAccount(user, proxyPort);
}

LoopbackSipCore::~LoopbackSipCore()
{
    iterate_.stop();
    // The endpoint stops its own core as it goes.
    if (!endpoint_.hasCore())
        core_->stop();
}

void LoopbackSipCore::startIteratedEvery(int intervalMs)
{
    core_ = SipCoreFactory::createCore();
    auto transports = linphone::Factory::get()->createTransports();
    transports->setUdpPort(port_);
    transports->setTcpPort(0);
    transports->setTlsPort(0);
    transports->setDtlsPort(0);
    core_->setTransports(transports);
    configureMedia();
    core_->start();
    QObject::connect(&iterate_, &QTimer::timeout, [this] { core_->iterate(); });
    iterate_.start(intervalMs);
}

void LoopbackSipCore::startPacedAsTheProgram()
{
    SipEndpoint::Settings settings;
    settings.transportType = 1; // UDP
    settings.port = port_;
    if (const auto failure = endpoint_.start(settings))
        qFatal("The test core did not start: %s", qPrintable(*failure));
    core_ = endpoint_.core();
    configureMedia();
}

void LoopbackSipCore::configureMedia()
{
    core_->setAudioPort(-1);
    core_->setUseFiles(true);
    core_->setPlayFile(toneFile().toStdString());
    // G.711 first, as the endpoint orders codecs.
    auto payloads = core_->getAudioPayloadTypes();
    payloads.sort(
        [](const auto &a, const auto &b) { return a->getMimeType() == "PCMU" && b->getMimeType() != "PCMU"; });
    core_->setAudioPayloadTypes(payloads);
}

void LoopbackSipCore::addAccount(const QString &user, int proxyPort)
{
    core_->setNetworkReachable(true);
    auto params = core_->createAccountParams();
    params->setIdentityAddress(
        linphone::Factory::get()->createAddress(QStringLiteral("sip:%1@%2").arg(user, domain()).toStdString()));
    params->setServerAddress(
        linphone::Factory::get()->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(proxyPort).toStdString()));
    params->enableRegister(false);
    const auto account = core_->createAccount(params);
    core_->addAccount(account);
    core_->setDefaultAccount(account);
}

QString LoopbackSipCore::domain() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void LoopbackSipCore::registerAs(const QString &user, const QString &password, const QString &realm)
{
    const auto factory = linphone::Factory::get();
    core_->addAuthInfo(factory->createAuthInfo(user.toStdString(), "", password.toStdString(), "", "", ""));
    const auto account = core_->getDefaultAccount();
    auto params = account->getParams()->clone();
    params->setIdentityAddress(factory->createAddress(QStringLiteral("sip:%1@%2").arg(user, realm).toStdString()));
    params->enableRegister(true);
    params->setRoutesAddresses(std::list<std::shared_ptr<linphone::Address>>{params->getServerAddress()->clone()});
    account->setParams(params);
}

bool LoopbackSipCore::isRegistered() const
{
    const auto account = core_->getDefaultAccount();
    return account && account->getState() == linphone::RegistrationState::Ok;
}

bool LoopbackSipCore::useSoundCard(const std::string &microphone, const std::string &speaker)
{
    using Capability = linphone::AudioDevice::Capabilities;
    core_->setUseFiles(false);
    // Echo cancellers hold back a tone that comes straight back for seconds.
    core_->enableEchoCancellation(false);
    bool input = false;
    bool output = false;
    for (const auto &device : core_->getExtendedAudioDevices()) {
        if (device->getDeviceName() == microphone && device->hasCapability(Capability::CapabilityRecord)) {
            core_->setDefaultInputAudioDevice(device);
            input = true;
        }
        if (device->getDeviceName() == speaker && device->hasCapability(Capability::CapabilityPlay)) {
            core_->setDefaultOutputAudioDevice(device);
            output = true;
        }
    }
    return input && output;
}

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

// The tone lives in a folder of this process: a shared file could be missing or half-written
// while a test beside this one creates it, and a core without it sends no audio at all.
QString toneFile()
{
    static QTemporaryDir folder;
    static const QString path = writeTone(folder.filePath(QStringLiteral("tone.wav")))
        ? folder.filePath(QStringLiteral("tone.wav"))
        : QString();
    if (path.isEmpty())
        qFatal("The tone file of the test cores could not be written");
    return path;
}

} // namespace

LoopbackSipCore::LoopbackSipCore(const QString &user, int port, int proxyPort, int iterateIntervalMs)
    : core_(SipCoreFactory::createCore())
    , port_(port)
{
    auto transports = linphone::Factory::get()->createTransports();
    transports->setUdpPort(port);
    transports->setTcpPort(0);
    transports->setTlsPort(0);
    transports->setDtlsPort(0);
    core_->setTransports(transports);
    core_->setAudioPort(-1);
    core_->setUseFiles(true);
    core_->setPlayFile(toneFile().toStdString());
    // G.711 first, as the endpoint orders codecs.
    auto payloads = core_->getAudioPayloadTypes();
    payloads.sort(
        [](const auto &a, const auto &b) { return a->getMimeType() == "PCMU" && b->getMimeType() != "PCMU"; });
    core_->setAudioPayloadTypes(payloads);
    core_->start();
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

    QObject::connect(&iterate_, &QTimer::timeout, [this] { core_->iterate(); });
    iterate_.start(iterateIntervalMs);
}

LoopbackSipCore::~LoopbackSipCore()
{
    iterate_.stop();
    core_->stop();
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

#include "engine/registration/RegistrationManager.h"

#include "engine/audio/ChosenSoundDevices.h"
#include "engine/registration/RegistrationManagerProtocol.h"
#include "engine/sip/ConfigurationManager.h"
#include "engine/sip/SIPServicesManager.h"

#include <QCoreApplication>

namespace {

// Codec type and priority class as the configuration manager takes them, in the order applied.
struct DefaultCodec {
    int codecType;
    int priorityClass;
};
constexpr DefaultCodec kDefaultCodecs[] = {{0, 1}, {1, 0}, {2, 1}}; // G722 254, PCMU 255, PCMA 254

} // namespace

RegistrationManager::RegistrationManager(SIPServicesManager &services, ConfigurationManager &configuration,
                                         ChosenSoundDevices *soundDevices, QObject *parent)
    : QObject(parent)
    , services_(services)
    , configuration_(configuration)
    , soundDevices_(soundDevices)
{
    services_.setServicesRegistrationDelegate(this);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &RegistrationManager::cleanUpForApplicationTermination);
}

RegistrationManager::~RegistrationManager()
{
    services_.setServicesRegistrationDelegate(nullptr);
}

void RegistrationManager::registerToServer()
{
    services_.prepareForRegistration();
}

void RegistrationManager::unregisterFromServer()
{
    services_.prepareForUnregistration();
}

void RegistrationManager::cleanUpForApplicationTermination()
{
    services_.cleanUpCallsAndSendUnregister();
}

void RegistrationManager::setUpDefaultCodecPriorities()
{
    for (const auto &codec : kDefaultCodecs)
        configuration_.setCodecPriority(codec.priorityClass, codec.codecType);
}

bool RegistrationManager::didSuccessfulyRegister()
{
    setUpDefaultCodecPriorities();
    if (soundDevices_)
        soundDevices_->reapplyToSipLibrary();
    return delegate_ && delegate_->didSuccessfulyRegister();
}

bool RegistrationManager::didSuccessfulyUnRegister()
{
    return delegate_ && delegate_->didSuccessfulyUnRegister();
}

bool RegistrationManager::didFailToRegisterWithError(const Error &error)
{
    return delegate_ && delegate_->didFailToRegisterWithError(error);
}

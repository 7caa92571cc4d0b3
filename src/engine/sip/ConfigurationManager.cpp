#include "engine/sip/ConfigurationManager.h"

#include "engine/sip/SipCoreConfigurable.h"

void ConfigurationManager::setEndpointConfiguration(const EndpointConfiguration &config)
{
    endpointConfig_ = config;
    if (core_)
        core_->configureEndpoint();
}

void ConfigurationManager::setAccountConfiguration(const AccountConfiguration &config)
{
    accountConfig_ = config;
    if (core_)
        core_->configureAccount();
}

void ConfigurationManager::setLoggerConfiguration(const LogConfiguration &config)
{
    logConfig_ = config;
    if (core_)
        core_->configureLogger();
}

void ConfigurationManager::reConfigureLogging()
{
    if (core_)
        core_->reConfigureLogging();
}

void ConfigurationManager::setCodecPriority(int priorityClass, int codecType)
{
    const QString name = getCodecNameForType(codecType);
    // An empty name would match every codec in the library: it names none.
    if (core_ && !name.isEmpty())
        core_->setCodecPriority(getCodecPriorityForType(priorityClass), name);
}

QString ConfigurationManager::getCodecNameForType(int codecType)
{
    switch (codecType) {
    case 0:
        return QStringLiteral("G722");
    case 1:
        return QStringLiteral("PCMU");
    case 2:
        return QStringLiteral("PCMA");
    default:
        return QString(QLatin1String(""));
    }
}

int ConfigurationManager::getCodecPriorityForType(int priorityClass)
{
    switch (priorityClass) {
    case 0:
        return 255;
    case 1:
        return 254;
    case 2:
        return 128;
    case 3:
        return 1;
    default:
        return 0;
    }
}

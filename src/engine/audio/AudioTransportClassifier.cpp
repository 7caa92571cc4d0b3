#include "engine/audio/AudioTransportClassifier.h"

AudioDeviceTransportType AudioTransportClassifier::classify(const PulseDevice &device)
{
    using Type = AudioDeviceTransportType;
    const QString bus = device.properties.value(QStringLiteral("device.bus"));
    const QString api = device.properties.value(QStringLiteral("device.api"));
    const QString profile = device.properties.value(QStringLiteral("device.profile.name"));

    if (device.driver.contains(QLatin1String("raop")))
        return Type::AirPlay;
    if (device.driver.contains(QLatin1String("combine")))
        return Type::Aggregate;
    if (bus == QLatin1String("bluetooth") || api == QLatin1String("bluez"))
        return Type::Bluetooth;
    if (bus == QLatin1String("usb"))
        return Type::USB;
    if (bus == QLatin1String("firewire"))
        return Type::FireWire;
    if (profile.contains(QLatin1String("hdmi")) || device.activePort.contains(QLatin1String("hdmi")))
        return Type::HDMI;
    if (device.properties.value(QStringLiteral("device.form_factor")) == QLatin1String("internal"))
        return Type::BuiltIn;
    if (bus == QLatin1String("pci"))
        return Type::PCI;
    if (device.properties.value(QStringLiteral("device.class")) == QLatin1String("abstract")
        || device.driver.contains(QLatin1String("null")) || device.driver.contains(QLatin1String("remap")))
        return Type::Virtual;
    return Type::Unknown;
}

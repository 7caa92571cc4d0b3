#include "engine/audio/AudioTransportClassifier.h"
#include "engine/audio/AudioDeviceInformation.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using Type = AudioDeviceTransportType;

struct TransportCase {
    const char *what;
    QString driver;
    QString activePort;
    QHash<QString, QString> properties;
    Type expected;
};

void PrintTo(const TransportCase &row, std::ostream *out)
{
    *out << row.what;
}

class AudioTransportClassifierTest : public testing::TestWithParam<TransportCase> { };

TEST_P(AudioTransportClassifierTest, DerivesTheTransportFromTheDeviceProperties)
{
    PulseDevice device;
    device.driver = GetParam().driver;
    device.activePort = GetParam().activePort;
    device.properties = GetParam().properties;
    EXPECT_EQ(AudioTransportClassifier::classify(device), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioTransportClassifierTest,
    testing::Values(
        TransportCase{"laptop speakers",
                      "module-alsa-card.c",
                      "analog-output-speaker",
                      {{"device.form_factor", "internal"}, {"device.bus", "pci"}},
                      Type::BuiltIn},
        TransportCase{"sound card", "module-alsa-card.c", "analog-output", {{"device.bus", "pci"}}, Type::PCI},
        TransportCase{"USB headset", "module-alsa-card.c", "", {{"device.bus", "usb"}}, Type::USB},
        TransportCase{"Bluetooth headset", "module-bluez5-device.c", "", {{"device.api", "bluez"}}, Type::Bluetooth},
        TransportCase{"HDMI output",
                      "module-alsa-card.c",
                      "hdmi-output-0",
                      {{"device.bus", "pci"}, {"device.profile.name", "hdmi-stereo"}},
                      Type::HDMI},
        TransportCase{"FireWire interface", "module-alsa-card.c", "", {{"device.bus", "firewire"}}, Type::FireWire},
        TransportCase{"null sink", "module-null-sink.c", "", {{"device.class", "abstract"}}, Type::Virtual},
        TransportCase{"combined sink", "module-combine-sink.c", "", {}, Type::Aggregate},
        TransportCase{"AirPlay speaker", "module-raop-sink.c", "", {}, Type::AirPlay},
        TransportCase{"nothing known", "module-something.c", "", {}, Type::Unknown}),
    CaseName());

TEST(AudioDeviceInformation, RecordFromASourceHasInputsOnlyAndDefaultsAnUnknownRate)
{
    PulseDevice source;
    source.direction = PulseDevice::Direction::Capture;
    source.index = 7;
    source.name = "mic1";
    source.description = "Mic_One";
    source.channels = 1;
    source.properties.insert("device.vendor.name", "Acme");

    const auto record = AudioDeviceInformation::fromPulseDevice(source, 3);
    EXPECT_EQ(record.devId, 3u);
    EXPECT_EQ(record.audioDevId, 7u);
    EXPECT_EQ(record.uid, "mic1");
    EXPECT_EQ(record.name, "Mic_One");
    EXPECT_EQ(record.manufacturer, "Acme");
    EXPECT_EQ(record.samplingRate, 16000u);
    EXPECT_TRUE(record.hasInputs());
    EXPECT_FALSE(record.hasOutputs());
    EXPECT_FALSE(record.hasBothInputsAndOutputs());
}

} // namespace

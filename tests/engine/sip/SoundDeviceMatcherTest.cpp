/*
 * Checks how SoundDeviceMatcher pairs the audio library's device list with what a PulseAudio
 * server reports. libraryIndexOf maps a device identity and direction to a position in the library
 * list, or to nothing. pulseDeviceAt maps a position in that list back to a PulseAudio device, or
 * to null. Two library entries share one description, and the cases show that such twins are told
 * apart by their PulseAudio order. When the matcher has no server state, the cases expect the
 * first library entry with that description.
 */
#include "engine/sip/SoundDeviceMatcher.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using Direction = PulseDevice::Direction;
using LibraryDevice = SoundDeviceMatcher::LibraryDevice;

// Sets only the four fields the matcher is tested on; the rest keep their defaults.
PulseDevice pulseDevice(Direction direction, quint32 index, const QString &name, const QString &description)
{
    PulseDevice device;
    device.direction = direction;
    device.index = index;
    device.name = name;
    device.description = description;
    return device;
}

// spk3 is a twin of spk1; spk4 came after the library last read its devices.
PulseServerState pulseState()
{
    // The sinks are listed out of index order on purpose: spk3 (index 2) comes before spk1 (index
    // 0). The twin cases below expect spk1 at library index 0 and spk3 at 2, so they hold only if
    // twins are ranked by something other than their place in this list.
    PulseServerState state;
    state.sinks = {pulseDevice(Direction::Playback, 2, "spk3", "Speaker_One"),
                   pulseDevice(Direction::Playback, 0, "spk1", "Speaker_One"),
                   pulseDevice(Direction::Playback, 1, "spk2", "Speaker_Two"),
                   pulseDevice(Direction::Playback, 3, "spk4", "Speaker_Four")};
    // mic1 shares index 2 with spk3, so an index alone cannot pick a device; the direction has to
    // separate sinks from sources.
    state.sources = {pulseDevice(Direction::Capture, 2, "mic1", "Mic_One")};
    return state;
}

std::vector<LibraryDevice> libraryDevices()
{
    // Positions 0 to 4 are the indices the cases expect. Positions 0 and 2 are the two Speaker_One
    // twins. Position 4 belongs to another driver and no case may match it. Speaker_Four has no
    // entry here.
    return {{"PulseAudio", "Speaker_One", false, true},
            {"PulseAudio", "Speaker_Two", false, true},
            {"PulseAudio", "Speaker_One", false, true},
            {"PulseAudio", "Mic_One", true, false},
            {"ALSA", "default", true, true}};
}

// pulseRead decides whether the matcher is given the server state at all. An empty expected means
// no library entry matches.
struct IdentityCase {
    const char *what;
    SoundDeviceIdentity identity;
    Direction direction;
    bool pulseRead;
    std::optional<std::size_t> expected;
};

// Gives Google Test the row's label to print instead of a dump of its bytes.
void PrintTo(const IdentityCase &row, std::ostream *out)
{
    *out << row.what;
}

class SoundDeviceMatcherTest : public testing::TestWithParam<IdentityCase> { };

TEST_P(SoundDeviceMatcherTest, FindsTheLibraryDevice)
{
    const auto &row = GetParam();
    // The same library list is used with and without server state, so the pulseRead cases isolate
    // the fallback.
    const SoundDeviceMatcher matcher(libraryDevices(), row.pulseRead ? std::optional(pulseState()) : std::nullopt);
    EXPECT_EQ(matcher.libraryIndexOf(row.identity, row.direction), row.expected);
}

// Trace of the spk3 rows: with a server read, spk3 is the second Speaker_One sink in server order,
// so it is expected at library index 2. Without a read only the description is used, so it is
// expected at index 0, the first Speaker_One. spk4 is in PulseAudio, but the library list has no
// Speaker_Four.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundDeviceMatcherTest,
    testing::Values(
        IdentityCase{"playback by description", {"spk2", "Speaker_Two"}, Direction::Playback, true, 1},
        IdentityCase{"capture by description", {"mic1", "Mic_One"}, Direction::Capture, true, 3},
        IdentityCase{"first twin", {"spk1", "Speaker_One"}, Direction::Playback, true, 0},
        IdentityCase{"second twin in server order", {"spk3", "Speaker_One"}, Direction::Playback, true, 2},
        IdentityCase{"source asked as playback", {"mic1", "Mic_One"}, Direction::Playback, true, std::nullopt},
        IdentityCase{"gone from PulseAudio", {"spk9", "Speaker_One"}, Direction::Playback, true, std::nullopt},
        IdentityCase{"not yet read by the library", {"spk4", "Speaker_Four"}, Direction::Playback, true, std::nullopt},
        IdentityCase{
            "without a PulseAudio read the first of a name", {"spk3", "Speaker_One"}, Direction::Playback, false, 0},
        IdentityCase{"other drivers never match", {"default", "default"}, Direction::Capture, false, std::nullopt},
        IdentityCase{"empty identity", {}, Direction::Playback, true, std::nullopt}),
    CaseName());

struct PulseCase {
    const char *what;
    std::size_t libraryIndex;
    const char *expected; // PulseAudio name, or null
};

void PrintTo(const PulseCase &row, std::ostream *out)
{
    *out << row.what;
}

class SoundDeviceMatcherPulseTest : public testing::TestWithParam<PulseCase> { };

// The reverse lookup. The same twin order must bring index 0 back to spk1 and index 2 back to
// spk3.
TEST_P(SoundDeviceMatcherPulseTest, FindsThePulseAudioDevice)
{
    const SoundDeviceMatcher matcher(libraryDevices(), pulseState());
    const PulseDevice *device = matcher.pulseDeviceAt(GetParam().libraryIndex);
    if (GetParam().expected)
        EXPECT_EQ(device ? device->name : QString(), QString::fromLatin1(GetParam().expected));
    else
        EXPECT_EQ(device, nullptr);
}

// The list has five entries, so index 9 lies past its end and must give null rather than any
// device.
INSTANTIATE_TEST_SUITE_P(Cases, SoundDeviceMatcherPulseTest,
                         testing::Values(PulseCase{"sink", 1, "spk2"}, PulseCase{"first twin", 0, "spk1"},
                                         PulseCase{"second twin", 2, "spk3"}, PulseCase{"source", 3, "mic1"},
                                         PulseCase{"other driver", 4, nullptr},
                                         PulseCase{"beyond the list", 9, nullptr}),
                         CaseName());

TEST(SoundDeviceMatcherPulseTest, ATwinPulseAudioNoLongerHasHasNoDevice)
{
    auto state = pulseState();
    // With spk3 gone only one Speaker_One sink remains, so the second twin at library index 2 has
    // no device left to pair with.
    state.sinks.erase(state.sinks.begin()); // spk3
    const SoundDeviceMatcher matcher(libraryDevices(), state);
    EXPECT_EQ(matcher.pulseDeviceAt(2), nullptr);
}

} // namespace

#include "engine/audio/AudioDeviceOrder.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    const char *what;
    std::vector<QString> devices;
    QString defaultInput;
    QString defaultOutput;
    std::vector<QString> expected;
};

void PrintTo(const OrderCase &row, std::ostream *out)
{
    *out << row.what;
}

class AudioDeviceOrderTest : public testing::TestWithParam<OrderCase> { };

TEST_P(AudioDeviceOrderTest, MapsLikeTheSipLibrary)
{
    auto devices = GetParam().devices;
    AudioDeviceOrder::mapAudioDevIds(devices, GetParam().defaultInput, GetParam().defaultOutput);
    EXPECT_EQ(devices, GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioDeviceOrderTest,
    testing::Values(
        OrderCase{"input elsewhere: input first, output second",
                  {"a", "b", "in", "out"},
                  "in",
                  "out",
                  {"in", "out", "a", "b"}},
        OrderCase{"input already first: output takes the front", {"in", "a", "out"}, "in", "out", {"out", "a", "in"}},
        OrderCase{"one device is both defaults", {"a", "both", "b"}, "both", "both", {"both", "a", "b"}},
        OrderCase{"both already in place", {"in", "out", "a"}, "in", "out", {"out", "in", "a"}},
        OrderCase{"unreadable input: output to the front", {"a", "b", "out"}, "", "out", {"out", "b", "a"}},
        OrderCase{"unreadable output: only the input moves", {"a", "in", "b"}, "in", "", {"in", "a", "b"}},
        OrderCase{"input not listed", {"a", "b", "out"}, "gone", "out", {"out", "b", "a"}},
        OrderCase{"output not listed", {"a", "in"}, "in", "gone", {"in", "a"}},
        OrderCase{"a single device", {"only"}, "only", "only", {"only"}}, OrderCase{"no devices", {}, "in", "out", {}}),
    CaseName());

} // namespace

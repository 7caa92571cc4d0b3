#include "engine/audio/DTMFToneGenerator.h"

#include "support/CaseName.h"
#include "support/audio/ToneDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct KeyCase {
    const char *what;
    QString key;
    DTMFToneGenerator::Frequencies expected;
};

void PrintTo(const KeyCase &row, std::ostream *out)
{
    *out << row.what;
}

class DTMFToneGeneratorTest : public testing::TestWithParam<KeyCase> { };

TEST_P(DTMFToneGeneratorTest, PicksTheKeypadPair)
{
    EXPECT_EQ(DTMFToneGenerator::frequenciesForKey(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DTMFToneGeneratorTest,
                         testing::Values(KeyCase{"key 1", "1", {697, 1209}}, KeyCase{"key 5", "5", {770, 1336}},
                                         KeyCase{"key 9", "9", {852, 1477}}, KeyCase{"star", "*", {941, 1209}},
                                         KeyCase{"key 0", "0", {941, 1336}}, KeyCase{"hash", "#", {941, 1477}},
                                         KeyCase{"letter A", "A", {941, 1477}}, KeyCase{"letter D", "D", {941, 1477}},
                                         KeyCase{"empty text", "", {941, 1477}},
                                         KeyCase{"two keys at once", "12", {941, 1477}}),
                         CaseName());

std::vector<float> samplesOf(const QString &key)
{
    const QByteArray bytes = DTMFToneGenerator::samplesForKey(key);
    const auto *first = reinterpret_cast<const float *>(bytes.constData());
    return {first, first + bytes.size() / sizeof(float)};
}

TEST(DTMFToneGenerator, ATenthOfASecondAtATenthOfFullScaleWithTheKeysTwoFrequencies)
{
    const auto samples = samplesOf("5");
    ASSERT_EQ(samples.size(), 800u);
    const float peak = std::abs(
        *std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LE(peak, 0.1f);
    EXPECT_GT(peak, 0.09f);

    const auto found = ToneDetector::segments(samples, DTMFToneGenerator::kSampleRate);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].key, '5');
    EXPECT_NEAR(found[0].end - found[0].start, 0.1, 0.001);
}

} // namespace

#include "engine/audio/DTMFToneGenerator.h"

#include <QHash>

#include <cmath>

DTMFToneGenerator::Frequencies DTMFToneGenerator::frequenciesForKey(const QString &key)
{
    static const QHash<QString, Frequencies> keypad{
        {"1", {697, 1209}}, {"2", {697, 1336}}, {"3", {697, 1477}}, {"4", {770, 1209}},
        {"5", {770, 1336}}, {"6", {770, 1477}}, {"7", {852, 1209}}, {"8", {852, 1336}},
        {"9", {852, 1477}}, {"*", {941, 1209}}, {"0", {941, 1336}}, {"#", {941, 1477}},
    };
    return keypad.value(key, Frequencies{941, 1477});
}

QByteArray DTMFToneGenerator::samplesForKey(const QString &key)
{
    const auto [low, high] = frequenciesForKey(key);
    QByteArray bytes(kSamplesPerTone * int(sizeof(float)), Qt::Uninitialized);
    auto *samples = reinterpret_cast<float *>(bytes.data());
    for (int n = 0; n < kSamplesPerTone; ++n) {
        const float t = float(n) / float(kSampleRate) * 6.283185f;
        // Peak at a tenth of full scale: feedback, not a signal.
        samples[n] = (std::sin(float(low) * t) + std::sin(float(high) * t)) * 0.5f / 10.0f;
    }
    return bytes;
}

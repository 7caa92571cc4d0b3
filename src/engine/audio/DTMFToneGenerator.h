#pragma once

#include <QByteArray>
#include <QString>

// The local key tone: the key's two DTMF frequencies for a tenth of a second, as 8 kHz mono float samples.
class DTMFToneGenerator {
public:
    struct Frequencies {
        int low;
        int high;
        bool operator==(const Frequencies &other) const = default;
    };

    static constexpr int kSampleRate = 8000;
    static constexpr int kSamplesPerTone = 800;

    // "#" and any text not on the keypad give the "#" pair.
    static Frequencies frequenciesForKey(const QString &key);
    static QByteArray samplesForKey(const QString &key);
};

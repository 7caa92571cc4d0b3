#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace linphone {
class Core;
}

// Codec priorities as the configuration gives them (0 to 255, 0 = off), turned into the
// library's payload order: higher first, equal ones in the order they were set.
class SipCodecPriorities {
public:
    // A name is a prefix of the codec's name, as in "PCMU" or "G722".
    void set(const QString &codecName, int priority);

    void apply(const std::shared_ptr<linphone::Core> &core) const;

private:
    struct Entry {
        QString name;
        int priority;
    };
    std::vector<Entry> entries_;
};

#pragma once

#include <QString>

// Byte counts as a person reads them, in 1024-based units: "Zero KB", "1 byte",
// "512 bytes", "3 KB", "1.5 MB", "2.25 GB". Kilobytes carry no decimals,
// megabytes one and larger units two, without trailing zeros.
class ByteCountFormatter {
public:
    static QString stringFromByteCount(qint64 bytes);
};

#pragma once

#include <QString>

// Byte counts as people read them, in 1024-based units: "Zero KB", "1 byte", "512 bytes",
// "2 KB", "1.5 MB", "1.25 GB". Kilobytes show no decimals, megabytes one, larger units two,
// trailing zeros dropped.
class ByteCountFormatter {
public:
    static QString binaryString(qint64 byteCount);
};

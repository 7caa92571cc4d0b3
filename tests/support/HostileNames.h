#pragma once

#include <QString>

#include <vector>

// Names as a directory, an address book or a caller's SIP display name may carry them: markup that
// would load a file or a device, a name far wider than any window, text that turns itself around,
// control characters and emoji. Every one must show as written.
struct HostileName {
    const char *name;
    QString text;
};

inline std::vector<HostileName> hostileNames()
{
    return {
        {"image of a device", QStringLiteral("<img src=/dev/zero>")},
        {"bold", QStringLiteral("<b>Bob</b> & Eve")},
        {"link", QStringLiteral("<a href=https://example.test/>click</a>")},
        {"long", QString(10000, QLatin1Char('W'))},
        {"right-to-left override", QStringLiteral("Ann \u202Egnp.exe")},
        {"control characters", QStringLiteral("Ann\u0007\u001B[31m\tRed")},
        {"NUL", QStringLiteral("Ann\0Bob")},
        {"emoji", QStringLiteral("\U0001F600 Ana \U0001F4DE")},
    };
}

#pragma once

#include <QString>

#include <optional>

// One line of the driver's standard input.
struct DriverCommand {
    enum class Kind {
        Call,
        Answer,
        Decline,
        Hangup,
        Hold,
        Unhold,
        Mute,
        Unmute,
        Dtmf,
        Transfer,
        Logout,
        Abort,
        NetworkDown,
        NetworkUp,
        Sleep,
        Wake,
        Quit
    };

    Kind kind;
    QString argument;

    // No value for an unknown word, a missing argument or a stray one.
    static std::optional<DriverCommand> parse(const QString &line);
};

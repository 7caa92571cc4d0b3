#pragma once

#include <QString>

#include <optional>

// linphonec as the reference peer: it only registers with a default route, which a network
// namespace of loopback alone lacks; this adds one through lo, and says so when it cannot.
void addDefaultRouteThroughLoopback();

struct LinphonecRegistration {
    double milliseconds = 0; // its first log line to its registration being OK
    double residentMegabytes = 0; // once registered
};

// One run of linphonec registering over TCP with the Kamailio on 127.0.0.1:7000, in a folder
// of its own; empty when it did not register.
std::optional<LinphonecRegistration> registerLinphonecOnce(const QString &folder, const QString &user,
                                                           const QString &password, const QString &domain);

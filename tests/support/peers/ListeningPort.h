#pragma once

#include <chrono>

class QProcess;

// Whether something in this network namespace listens on the local TCP port (or binds the UDP
// port); reads the kernel's socket tables, so looking touches nothing.
class ListeningPort {
public:
    static bool isOpen(int port);
    // Gives up early when the server process that should open it has ended.
    static bool waitOpen(int port, std::chrono::milliseconds timeout, const QProcess *server);
};

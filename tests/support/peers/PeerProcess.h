#pragma once

#include <chrono>

class QProcess;

// Ending a test peer: asked politely first, killed when it does not go.
namespace PeerProcess {

// Makes the peer lead a process group of its own, so stop() also ends the workers it forks.
void leadOwnGroup(QProcess &process);

// Waits up to grace for the polite end, then up to killWait after the kill. A group leader's
// workers are killed with it: a worker left behind would keep the peer's port.
void stop(QProcess &process, std::chrono::milliseconds grace = std::chrono::seconds(5),
          std::chrono::milliseconds killWait = std::chrono::seconds(30));

} // namespace PeerProcess

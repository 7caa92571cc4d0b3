#pragma once

#include <chrono>

class QProcess;

// Ending a test peer: asked politely first, killed when it does not go.
namespace PeerProcess {

// Waits up to grace for the polite end, then up to killWait after the kill.
void stop(QProcess &process, std::chrono::milliseconds grace = std::chrono::seconds(5),
          std::chrono::milliseconds killWait = std::chrono::seconds(30));

} // namespace PeerProcess

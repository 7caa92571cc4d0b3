#pragma once

class QProcess;

// Ending a test peer: asked politely first, killed when it does not go.
namespace PeerProcess {

void stop(QProcess &process);

} // namespace PeerProcess

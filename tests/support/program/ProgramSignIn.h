#pragma once

#include <QString>

#include <functional>
#include <optional>

class AccessibleTree;
class FakeKazooServer;
class ProgramProcess;

namespace ProgramSignIn {

// Starts the program with its accessible tree, waits until its window has the focus (keys typed
// before are lost) and signs in through the form as the provisioned user; done once `registered`
// answers true and the header names the user. The step that failed, or an empty text.
QString start(ProgramProcess &program, std::optional<AccessibleTree> &tree, const FakeKazooServer &server,
              const QString &dataDir, const std::function<bool()> &registered);

} // namespace ProgramSignIn

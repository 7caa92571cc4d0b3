#pragma once

#include <QString>

#include <functional>

class AccessibleTree;
class ProgramProcess;

namespace ProgramSignIn {

// Signs in through the login form of a program whose window shows, with its accessible tree
// attached: waits until the window has the focus (keys typed before are lost) and types the form
// as the provisioned user; done once `registered` answers true and the header names the user. The
// step that failed, or an empty text.
QString throughTheForm(ProgramProcess &program, AccessibleTree &tree, const std::function<bool()> &registered);

} // namespace ProgramSignIn

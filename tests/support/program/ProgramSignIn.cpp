#include "support/program/ProgramSignIn.h"

#include "support/program/AccessibleTree.h"
#include "support/program/ProgramProcess.h"
#include "support/program/ProvisionedUser.h"

#include <QtTest/QTest>

namespace ProgramSignIn {

QString throughTheForm(ProgramProcess &program, AccessibleTree &tree, const std::function<bool()> &registered)
{
    using namespace ProvisionedUser;
    if (!QTest::qWaitFor([&] {
            const auto window = tree.window();
            return window && window->isActive();
        }))
        return QStringLiteral("the window did not take the focus");
    if (!program.typeSignIn(tree, kEmail, kPassword, kAccountText))
        return QStringLiteral("the sign-in form could not be filled");
    if (!QTest::qWaitFor(registered, 20000))
        return QStringLiteral("not registered");
    // The header names the user once the directory has answered.
    if (!tree.waitFor(kDisplayName))
        return QStringLiteral("the header does not name the user");
    return {};
}

} // namespace ProgramSignIn

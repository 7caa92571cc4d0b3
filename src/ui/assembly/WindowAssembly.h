#pragma once

#include <QStringList>

#include <memory>

class AppDelegate;
class CoreAssembly;

// The window side of the program, built once over the core: the application shell with its one
// window, the login and main screens, the call window parts, the tabs and the statistics window
// factory, each handed its collaborators from the core by reference. Only the program and tests
// include it; screens never do. It takes the core, so that the statistics window's chart module and
// window factory outlive it: the core holds the factory and its windows.
class WindowAssembly {
public:
    explicit WindowAssembly(std::unique_ptr<CoreAssembly> core);
    ~WindowAssembly();
    WindowAssembly(const WindowAssembly &) = delete;
    WindowAssembly &operator=(const WindowAssembly &) = delete;

    CoreAssembly &core();
    AppDelegate &shell();

    // The program starts: the sound devices followed until it quits, the login window shown, then
    // the URLs it was started with handed over.
    void launch(const QStringList &urls);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

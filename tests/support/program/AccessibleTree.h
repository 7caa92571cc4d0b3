#pragma once

#include <QDBusConnection>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// The accessible tree a program shows on the accessibility bus (AT-SPI), read from outside as a
// screen reader would: controls found by their accessible names, with where they are on the
// screen and their states, pressed through their own actions and typed into through their
// editable text. Only controls on screen are looked at. The program must be started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on this session bus.
class AccessibleTree {
public:
    struct Node {
        QString service;
        QString path;
        QString name;
        int role = 0;
        quint64 states = 0;
        QRect extents;

        QString description;
        QString roleName;

        QPoint centre() const { return extents.center(); }
        bool isChecked() const;
        bool isActive() const;
        bool isButton() const;
        bool isEnabled() const;
        bool isFocused() const;
        bool isSelected() const;
        bool isFocusable() const;
    };
    using Match = std::function<bool(const Node &)>;

    // The program's session bus is the test's own unless its address is given. The process id is
    // the one the buses see. A program in a mount namespace of its own names its bus sockets by
    // its own paths: they are reached under `socketsRoot` (its /proc/PID/root).
    explicit AccessibleTree(qint64 processId, const QString &sessionBusAddress = {}, const QString &socketsRoot = {});
    ~AccessibleTree();

    // Waits until the program has joined the accessibility bus.
    bool attach(int timeoutMs = 20000);

    // The first control on screen with exactly this name, looked for under the first control
    // named `within` when one is given.
    std::optional<Node> find(const QString &name, const QString &within = {});
    std::optional<Node> findMatching(const Match &match, const QString &within = {});
    // A button of that name (push, toggle, checkable or a page tab), waited for.
    std::optional<Node> waitForButton(const QString &name, const QString &within = {}, int timeoutMs = 10000);
    std::optional<Node> waitFor(const QString &name, const QString &within = {}, int timeoutMs = 10000);
    bool waitForGone(const QString &name, const QString &within = {}, int timeoutMs = 10000);
    // The text a control holds (a field's contents), through its Text interface.
    QString textOf(const Node &node);
    // What the control describes itself with besides its name.
    QString descriptionOf(const Node &node);
    // Replaces a field's contents through its EditableText interface, as a screen reader types.
    bool setText(const Node &node, const QString &text);
    // Runs the control's own action of that name ("Press", "Toggle", "SetFocus", ...); false when
    // the control has no such action or it failed.
    bool doAction(const Node &node, const QString &action);
    // The control's press: its "Press" action, or "Toggle" on a checkable button.
    bool press(const Node &node);
    // The names of a control's children in their order (a table's cells row by row, after its header).
    QStringList childNames(const Node &node);
    // The program's window (the first top-level one on screen).
    std::optional<Node> window();
    // Every control on screen, depth first.
    QList<Node> showing();
    // How long the program took to answer one question about its root, which its GUI thread
    // answers: asked over and over, the longest answer is about the thread's longest stall. -1
    // when no answer came in time.
    qint64 answerTimeMs();

    // The control's own actions ("Press", "Toggle", "SetFocus", ...).
    QStringList actionsOf(const Node &node);
    // Waits for a control of that name with an action that clicks, and does that action.
    bool press(const QString &name, const QString &within = {}, int timeoutMs = 10000);
    // The first action that stands for a click: Press, Toggle, ShowMenu; empty when none.
    QString clickAction(const Node &node);

private:
    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    QList<std::pair<QString, QString>> children(const QString &service, const QString &path);
    std::optional<Node> describe(const QString &service, const QString &path);
    std::optional<Node> search(const QString &service, const QString &path, const Match &match, int depth);
    void collect(const QString &service, const QString &path, int depth, QList<Node> &into);

    qint64 processId_;
    QString sessionBusAddress_;
    QString socketsRoot_;
    QString connectionName_;
    QDBusConnection bus_{QString()};
    QString service_;
};

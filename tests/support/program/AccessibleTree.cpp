/*
 * Reads another process's AT-SPI tree over D-Bus. attach() finds the accessibility bus through the
 * session bus and keeps, in service_, the registry child whose connection belongs to the given
 * process id. Every later query starts at that service's root path and walks GetChildren replies
 * depth first, turning each child into a Node through describe(). A node without the showing state
 * or with empty extents is skipped together with its subtree. Waiting lookups repeat these walks
 * under QTest::qWaitFor, and actions run by their index in the node's GetActions list.
 */
#include "support/program/AccessibleTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QtTest/QTest>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Bits of AT-SPI's state set.
constexpr quint64 kActive = 1ull << 1;
constexpr quint64 kChecked = 1ull << 4;
constexpr quint64 kEnabled = 1ull << 8;
constexpr quint64 kFocusable = 1ull << 11;
constexpr quint64 kFocused = 1ull << 12;
constexpr quint64 kSelected = 1ull << 23;
constexpr quint64 kShowing = 1ull << 24;
// AT-SPI's roles of what a click presses: buttons, boxes and the tab strip's page tabs.
constexpr int kCheckBox = 7;
constexpr int kPageTab = 37;
constexpr int kPushButton = 43;
constexpr int kRadioButton = 44;
constexpr int kToggleButton = 62;
// Recursion limit for search() and collect(): the root's own children are at depth 0, and nothing
// below depth 40 is ever looked at.
constexpr int kDeepest = 40;
// Each blocking D-Bus call gives up after three seconds with an error reply, which callers treat
// as no answer.
constexpr int kCallTimeoutMs = 3000;

// Asks the accessibility bus launcher on the given session bus for the accessibility bus's
// address. It is empty when no reply comes within the timeout, which attach() takes as not ready
// yet.
QString accessibilityBusAddress(const QDBusConnection &sessionBus)
{
    const QDBusMessage reply = sessionBus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// The bus address with the socket paths of its unix transports under `root`; abstract sockets and
// other transports stay as they are.
QString underRoot(const QString &address, const QString &root)
{
    if (root.isEmpty())
        return address;
    // Transports are split on ';' and their keys on ','. With root /proc/42/root,
    // 'unix:path=/tmp/bus,guid=ab;tcp:host=x' becomes
    // 'unix:path=/proc/42/root/tmp/bus,guid=ab;tcp:host=x', because the root is inserted right
    // after 'path='.
    QStringList transports = address.split(QLatin1Char(';'));
    for (QString &transport : transports) {
        if (!transport.startsWith(QLatin1String("unix:")))
            continue;
        QStringList keys = transport.mid(5).split(QLatin1Char(','));
        for (QString &key : keys)
            if (key.startsWith(QLatin1String("path=")))
                key.insert(5, root);
        transport = QLatin1String("unix:") + keys.join(QLatin1Char(','));
    }
    return transports.join(QLatin1Char(';'));
}

} // namespace

bool AccessibleTree::Node::isChecked() const
{
    return states & kChecked;
}

bool AccessibleTree::Node::isActive() const
{
    return states & kActive;
}

bool AccessibleTree::Node::isEnabled() const
{
    return states & kEnabled;
}

bool AccessibleTree::Node::isFocused() const
{
    return states & kFocused;
}

bool AccessibleTree::Node::isSelected() const
{
    return states & kSelected;
}

bool AccessibleTree::Node::isFocusable() const
{
    return states & kFocusable;
}

// Only these five roles count, so a control with any other role is never found by waitForButton().
bool AccessibleTree::Node::isButton() const
{
    return role == kPushButton || role == kToggleButton || role == kCheckBox || role == kRadioButton
        || role == kPageTab;
}

// A given session bus address has its unix socket paths rewritten under socketsRoot here. The
// accessibility bus address is only learned and rewritten in attach(). The connection name carries
// the process id, so trees for different processes use different named connections.
AccessibleTree::AccessibleTree(qint64 processId, const QString &sessionBusAddress, const QString &socketsRoot)
    : processId_(processId)
    , sessionBusAddress_(underRoot(sessionBusAddress, socketsRoot))
    , socketsRoot_(socketsRoot)
    , connectionName_(QStringLiteral("accessibility-%1").arg(processId))
{
}

// Closes both named connections that attach() may have opened: the accessibility bus, and the
// private session bus connection used when an address was given.
AccessibleTree::~AccessibleTree()
{
    QDBusConnection::disconnectFromBus(connectionName_);
    QDBusConnection::disconnectFromBus(connectionName_ + QStringLiteral("-session"));
}

QDBusMessage AccessibleTree::call(const QString &service, const QString &path, const QString &interface,
                                  const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, kCallTimeoutMs);
}

// Times one GetChildCount round trip to the root. A call that errors or times out after
// kCallTimeoutMs gives -1 instead of the elapsed time.
qint64 AccessibleTree::answerTimeMs()
{
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply = call(service_, kRootPath, kAccessible, QStringLiteral("GetChildCount"));
    return reply.type() == QDBusMessage::ReplyMessage ? clock.elapsed() : -1;
}

bool AccessibleTree::attach(int timeoutMs)
{
    // qWaitFor repeats this until it returns true or timeoutMs passes. A connection that failed
    // stays unconnected, so the next try asks for the address and connects again. Once connected,
    // each try only rescans the registry.
    return QTest::qWaitFor(
        [this] {
            if (!bus_.isConnected()) {
                const QString address = accessibilityBusAddress(
                    sessionBusAddress_.isEmpty() ? QDBusConnection::sessionBus()
                                                 : QDBusConnection::connectToBus(
                                                     sessionBusAddress_, connectionName_ + QStringLiteral("-session")));
                if (address.isEmpty())
                    return false;
                bus_ = QDBusConnection::connectToBus(underRoot(address, socketsRoot_), connectionName_);
            }
            // The registry root's children are the applications on the bus, each named by its
            // unique connection name. The bus daemon is asked for the process id behind each one,
            // and the first that equals processId_ becomes service_.
            for (const auto &[service, path] : children(QStringLiteral("org.a11y.atspi.Registry"), kRootPath)) {
                const QDBusMessage pid = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                              QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("GetConnectionUnixProcessID"), {service});
                if (pid.arguments().value(0).toLongLong() == processId_) {
                    service_ = service;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

QList<std::pair<QString, QString>> AccessibleTree::children(const QString &service, const QString &path)
{
    QList<std::pair<QString, QString>> found;
    const QDBusMessage reply = call(service, path, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return found;
    // The reply is an array of (service, object path) structures, read in order, so the list keeps
    // the tree's child order. An error reply gives an empty list, the same as a leaf.
    const auto list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        list.beginStructure();
        list >> childService >> childPath;
        list.endStructure();
        found.append({childService, childPath.path()});
    }
    list.endArray();
    return found;
}

// Costs six calls per node: name, role name, states, role, description and extents. Only a failed
// Name or GetState reply drops the node; the other values fall back to empty or zero.
std::optional<AccessibleTree::Node> AccessibleTree::describe(const QString &service, const QString &path)
{
    Node node{service, path, {}, 0, 0, {}, {}, {}};
    const QDBusMessage name = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    const QDBusMessage roleName = call(service, path, kAccessible, QStringLiteral("GetRoleName"));
    const QDBusMessage states = call(service, path, kAccessible, QStringLiteral("GetState"));
    const QDBusMessage role = call(service, path, kAccessible, QStringLiteral("GetRole"));
    if (name.type() != QDBusMessage::ReplyMessage || states.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    node.name = name.arguments().value(0).value<QDBusVariant>().variant().toString();
    node.role = role.arguments().value(0).toInt();
    node.description = descriptionOf(node);
    node.roleName = roleName.arguments().value(0).toString();
    QList<uint> words;
    states.arguments().value(0).value<QDBusArgument>() >> words;
    // The state set arrives as 32-bit words, low word first. Bit 24 (showing) lies in words[0],
    // and a bit n of 32 or more lies in words[1] at n-32. Any other word count leaves states at 0,
    // so search() and collect() skip the node.
    if (words.size() == 2)
        node.states = words.at(0) | (quint64(words.at(1)) << 32);

    const QDBusMessage extents
        = call(service, path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u});
    // Without a Component reply the extents stay an empty QRect, so search() and collect() skip
    // the node and its whole subtree.
    if (extents.type() == QDBusMessage::ReplyMessage) {
        int x = 0, y = 0, width = 0, height = 0;
        const auto box = extents.arguments().value(0).value<QDBusArgument>();
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        node.extents = QRect(x, y, width, height);
    }
    return node;
}

std::optional<AccessibleTree::Node> AccessibleTree::search(const QString &service, const QString &path,
                                                           const Match &match, int depth)
{
    // Walks depth first in child order. The first shown node that matches wins before its
    // descendants or later siblings are looked at. The node at `path` itself is never tested, only
    // what lies under it.
    if (depth > kDeepest)
        return std::nullopt;
    for (const auto &[childService, childPath] : children(service, path)) {
        const auto node = describe(childService, childPath);
        // Pages a stack does not show keep the showing state, but no size.
        if (!node || !(node->states & kShowing) || node->extents.isEmpty())
            continue;
        if (match(*node))
            return node;
        // This recursion comes after the skip above, so a hidden node's subtree is never searched.
        if (const auto found = search(childService, childPath, match, depth + 1))
            return found;
    }
    return std::nullopt;
}

std::optional<AccessibleTree::Node> AccessibleTree::findMatching(const Match &match, const QString &within)
{
    if (service_.isEmpty())
        return std::nullopt;
    // Without a scope the walk starts at the application's root. With one, the first shown node
    // named `within` is found first, and match is tried only below it, never on the scope itself.
    // If no such scope is showing, the result is nullopt even when a match exists elsewhere.
    if (within.isEmpty())
        return search(service_, kRootPath, match, 0);
    const auto scope = search(
        service_, kRootPath, [&within](const Node &node) { return node.name == within; }, 0);
    return scope ? search(scope->service, scope->path, match, 0) : std::nullopt;
}

std::optional<AccessibleTree::Node> AccessibleTree::find(const QString &name, const QString &within)
{
    return findMatching([&name](const Node &node) { return node.name == name; }, within);
}

std::optional<AccessibleTree::Node> AccessibleTree::waitFor(const QString &name, const QString &within, int timeoutMs)
{
    std::optional<Node> found;
    // Each try repeats the full walk. found keeps the latest try's result, which is set whenever
    // qWaitFor returns true.
    return QTest::qWaitFor([&] { return (found = find(name, within)).has_value(); }, timeoutMs) ? found : std::nullopt;
}

std::optional<AccessibleTree::Node> AccessibleTree::waitForButton(const QString &name, const QString &within,
                                                                  int timeoutMs)
{
    std::optional<Node> found;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = findMatching([&name](const Node &node) { return node.isButton() && node.name == name; }, within);
            return found.has_value();
        },
        timeoutMs);
    return shown ? found : std::nullopt;
}

bool AccessibleTree::waitForGone(const QString &name, const QString &within, int timeoutMs)
{
    // True once a full walk no longer finds a shown node of that name. This includes a node that
    // is hidden or has empty extents, and also a tree that attach() has not yet tied to a program.
    return QTest::qWaitFor([&] { return !find(name, within); }, timeoutMs);
}

std::optional<AccessibleTree::Node> AccessibleTree::window()
{
    // The match accepts anything, so the result is the first shown child of the application's
    // root.
    return findMatching([](const Node &) { return true; });
}

QString AccessibleTree::descriptionOf(const Node &node)
{
    // Read through the Properties interface separately from Name. describe() calls this for every
    // node it builds.
    return call(node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {kAccessible, QStringLiteral("Description")})
        .arguments()
        .value(0)
        .value<QDBusVariant>()
        .variant()
        .toString();
}

QString AccessibleTree::textOf(const Node &node)
{
    const QDBusMessage reply
        = call(node.service, node.path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    return reply.arguments().value(0).toString();
}

// Uses the same walk and skip rule as search() but keeps every shown node. Parents come before
// their children, and a node's whole subtree comes before its next sibling.
void AccessibleTree::collect(const QString &service, const QString &path, int depth, QList<Node> &into)
{
    if (depth > kDeepest)
        return;
    for (const auto &[childService, childPath] : children(service, path)) {
        const auto node = describe(childService, childPath);
        if (!node || !(node->states & kShowing) || node->extents.isEmpty())
            continue;
        into.append(*node);
        collect(childService, childPath, depth + 1, into);
    }
}

QList<AccessibleTree::Node> AccessibleTree::showing()
{
    QList<Node> nodes;
    // Stays empty until attach() has found the program.
    if (!service_.isEmpty())
        collect(service_, kRootPath, 0, nodes);
    return nodes;
}

QStringList AccessibleTree::actionsOf(const Node &node)
{
    QStringList names;
    const QDBusMessage reply
        = call(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return names;
    // Reads an array of three-string structures and keeps only each action's name, in the
    // control's order. That position is the index doAction() passes to DoAction.
    const auto list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString name, description, keys;
        list.beginStructure();
        list >> name >> description >> keys;
        list.endStructure();
        names << name;
    }
    list.endArray();
    return names;
}

QString AccessibleTree::clickAction(const Node &node)
{
    const QStringList actions = actionsOf(node);
    // Press is preferred over Toggle, and Toggle over ShowMenu; a control offering both Press and
    // ShowMenu gives Press.
    for (const QString &action : {QStringLiteral("Press"), QStringLiteral("Toggle"), QStringLiteral("ShowMenu")})
        if (actions.contains(action))
            return action;
    return {};
}

bool AccessibleTree::press(const QString &name, const QString &within, int timeoutMs)
{
    std::optional<Node> found;
    const bool shown = QTest::qWaitFor(
        [&] {
            // The match asks each candidate named `name` for its actions, which costs one more
            // call per candidate per try. A control with that name but none of the three click
            // actions keeps the wait going. After the wait the action is looked up again, and it
            // runs only when the wait succeeded.
            found = findMatching([&](const Node &node) { return node.name == name && !clickAction(node).isEmpty(); },
                                 within);
            return found.has_value();
        },
        timeoutMs);
    return shown && doAction(*found, clickAction(*found));
}

bool AccessibleTree::setText(const Node &node, const QString &text)
{
    const QDBusMessage reply = call(node.service, node.path, QStringLiteral("org.a11y.atspi.EditableText"),
                                    QStringLiteral("SetTextContents"), {text});
    // True only for a reply whose boolean answer is true.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool AccessibleTree::doAction(const Node &node, const QString &action)
{
    // Actions run by position, so the name is looked up in a fresh GetActions list each time. A
    // missing name gives -1 and returns before any DoAction call.
    const int index = actionsOf(node).indexOf(action);
    if (index < 0)
        return false;
    const QDBusMessage done
        = call(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    return done.type() == QDBusMessage::ReplyMessage && done.arguments().value(0).toBool();
}

bool AccessibleTree::press(const Node &node)
{
    // Toggle is tried only when Press is missing or fails. ShowMenu, which press(name) accepts, is
    // not tried here.
    return doAction(node, QStringLiteral("Press")) || doAction(node, QStringLiteral("Toggle"));
}

QStringList AccessibleTree::childNames(const Node &node)
{
    QStringList names;
    // Unlike the walks, this lists every direct child, shown or not. A child that describe()
    // rejects gets an empty name, so the list keeps the children's count and positions.
    for (const auto &[service, path] : children(node.service, node.path)) {
        const auto child = describe(service, path);
        names.append(child ? child->name : QString());
    }
    return names;
}

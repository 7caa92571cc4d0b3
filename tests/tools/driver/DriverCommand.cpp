#include "DriverCommand.h"

#include <QMap>
#include <QStringList>

namespace {

struct Word {
    DriverCommand::Kind kind;
    bool takesArgument;
};

const QMap<QString, Word> &words()
{
    using Kind = DriverCommand::Kind;
    static const QMap<QString, Word> table{
        {"call", {Kind::Call, true}},
        {"answer", {Kind::Answer, false}},
        {"decline", {Kind::Decline, false}},
        {"hangup", {Kind::Hangup, false}},
        {"hold", {Kind::Hold, false}},
        {"unhold", {Kind::Unhold, false}},
        {"mute", {Kind::Mute, false}},
        {"unmute", {Kind::Unmute, false}},
        {"dtmf", {Kind::Dtmf, true}},
        {"transfer", {Kind::Transfer, true}},
        {"logout", {Kind::Logout, false}},
        {"abort", {Kind::Abort, false}},
        {"network down", {Kind::NetworkDown, false}},
        {"network up", {Kind::NetworkUp, false}},
        {"sleep", {Kind::Sleep, false}},
        {"wake", {Kind::Wake, false}},
        {"quit", {Kind::Quit, false}},
    };
    return table;
}

} // namespace

std::optional<DriverCommand> DriverCommand::parse(const QString &line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;

    // Two-word commands first ("network down"), then a word with an optional argument.
    if (parts.size() == 2) {
        const auto pair = words().constFind(parts.join(QLatin1Char(' ')));
        if (pair != words().constEnd() && !pair->takesArgument)
            return DriverCommand{pair->kind, {}};
    }
    const auto word = words().constFind(parts.first());
    if (word == words().constEnd())
        return std::nullopt;
    const int expected = word->takesArgument ? 2 : 1;
    if (parts.size() != expected)
        return std::nullopt;
    return DriverCommand{word->kind, word->takesArgument ? parts.at(1) : QString()};
}

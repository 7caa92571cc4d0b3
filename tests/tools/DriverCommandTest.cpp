#include "DriverCommand.h"

#include <gtest/gtest.h>

namespace {

using Kind = DriverCommand::Kind;

struct Line {
    const char *text;
    std::optional<Kind> kind;
    const char *argument;
};

class DriverCommandTest : public testing::TestWithParam<Line> { };

} // namespace

TEST_P(DriverCommandTest, ReadsOneLine)
{
    const Line line = GetParam();
    const auto command = DriverCommand::parse(QString::fromUtf8(line.text));
    ASSERT_EQ(command.has_value(), line.kind.has_value()) << line.text;
    if (!command)
        return;
    EXPECT_EQ(command->kind, *line.kind) << line.text;
    EXPECT_EQ(command->argument, QString::fromUtf8(line.argument)) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DriverCommandTest,
    testing::Values(Line{"call 1001", Kind::Call, "1001"}, Line{"  call   +49 ", Kind::Call, "+49"},
                    Line{"dtmf 12#*", Kind::Dtmf, "12#*"}, Line{"transfer 2002", Kind::Transfer, "2002"},
                    Line{"answer", Kind::Answer, ""}, Line{"decline", Kind::Decline, ""},
                    Line{"hangup", Kind::Hangup, ""}, Line{"hold", Kind::Hold, ""}, Line{"unhold", Kind::Unhold, ""},
                    Line{"mute", Kind::Mute, ""}, Line{"unmute", Kind::Unmute, ""}, Line{"logout", Kind::Logout, ""},
                    Line{"abort", Kind::Abort, ""}, Line{"network down", Kind::NetworkDown, ""},
                    Line{"network  up", Kind::NetworkUp, ""}, Line{"sleep", Kind::Sleep, ""},
                    Line{"wake", Kind::Wake, ""}, Line{"quit", Kind::Quit, ""}, Line{"", std::nullopt, ""},
                    Line{"call", std::nullopt, ""}, Line{"call 1 2", std::nullopt, ""},
                    Line{"hangup now", std::nullopt, ""}, Line{"network", std::nullopt, ""},
                    Line{"network sideways", std::nullopt, ""}, Line{"QUIT", std::nullopt, ""},
                    Line{"dial 1001", std::nullopt, ""}));

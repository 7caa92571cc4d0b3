/*
 * Tests the line protocol between the program and the chart host process. ChartHostMessage turns a
 * line holding one JSON object into a typed message and back. ChartHostLineReader cuts a byte
 * stream into lines under a length limit. ChartHostPage starts a host program, reads its lines,
 * matches results to calls by id, and reports through its load handler whether the load succeeded.
 * Shell-script hosts written to a temporary folder play out garbled output, floods, crashes and
 * hangs, and the last test drives the built host program over its real pipes.
 */
#include "support/EventLoopWatch.h"
#include "support/LogCapture.h"
#include "support/charts/ChartPageProbe.h"

#include "base/Log.h"
#include "services/MRXLogManager.h"
#include "stats/charts/ChartHostLineReader.h"
#include "stats/charts/ChartHostMessage.h"
#include "stats/charts/ChartHostPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

// name labels the case in the trace, line is the raw input without its newline, and isMessage says
// whether it must parse.
struct LineCase {
    const char *name;
    QByteArray line;
    bool isMessage;
};

TEST(ChartHostMessageTest, WholeMessagesAreReadAndEveryOtherLineIsRefused)
{
    // A refused line must leave an error text and an accepted one none. Ids must be non-negative
    // whole numbers, each kind needs its own fields, and a window id of 0 is refused.
    const LineCase cases[] = {
        {"call", R"({"type":"call","id":7,"function":"addLineChart","arguments":["a",1,{"b":true}]})", true},
        {"result", R"({"type":"result","id":7,"value":{"drawnPixels":12}})", true},
        {"result of nothing", R"({"type":"result","id":7,"value":null})", true},
        {"window", R"({"type":"window","window":4194305})", true},
        {"loaded", R"({"type":"loaded"})", true},
        {"failed", R"({"type":"failed","reason":"the page failed"})", true},
        {"bad JSON", R"({"type":"loaded")", false},
        {"not an object", R"(["loaded"])", false},
        {"empty", "", false},
        {"unknown type", R"({"type":"navigate","url":"https://example.com"})", false},
        {"no type", R"({"id":1})", false},
        {"call without id", R"({"type":"call","function":"f","arguments":[]})", false},
        {"call with a text id", R"({"type":"call","id":"1","function":"f","arguments":[]})", false},
        {"call with a negative id", R"({"type":"call","id":-1,"function":"f","arguments":[]})", false},
        {"call with a broken id", R"({"type":"call","id":1.5,"function":"f","arguments":[]})", false},
        {"call without function", R"({"type":"call","id":1,"arguments":[]})", false},
        {"call with arguments as text", R"({"type":"call","id":1,"function":"f","arguments":"[1]"})", false},
        {"result without value", R"({"type":"result","id":1})", false},
        {"result without id", R"({"type":"result","value":1})", false},
        {"window without id", R"({"type":"window"})", false},
        {"window 0", R"({"type":"window","window":0})", false},
    };
    for (const LineCase &lineCase : cases) {
        SCOPED_TRACE(lineCase.name);
        QString error;
        const std::optional<ChartHostMessage> message = ChartHostMessage::fromLine(lineCase.line, error);
        // Prints the error on failure, so a wrongly refused line shows why it was refused.
        EXPECT_EQ(message.has_value(), lineCase.isMessage) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), lineCase.isMessage);
    }
}

TEST(ChartHostMessageTest, EveryMessageReadsBackAsWritten)
{
    // The text argument holds quotes, a newline and script characters, so serialization must
    // escape them and the line must keep a single newline.
    const QJsonArray arguments{QStringLiteral("Label \"1\"\n');alert(1)//"), 2.5, QJsonObject{{"x", true}}};
    const ChartHostMessage messages[] = {
        ChartHostMessage::call(9007199254740992, QStringLiteral("addPointData"), arguments),
        ChartHostMessage::result(3, QJsonObject{{"datasets", QJsonArray{1, 2}}}),
        ChartHostMessage::window(4194305),
        ChartHostMessage::loaded(),
        ChartHostMessage::failed(QStringLiteral("the page failed")),
    };
    for (const ChartHostMessage &sent : messages) {
        const QByteArray line = sent.toLine();
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1) << "one message, one line";
        QString error;
        // chopped(1) removes the trailing newline, as the line reader does before parsing.
        const std::optional<ChartHostMessage> read = ChartHostMessage::fromLine(line.chopped(1), error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(read->kind, sent.kind);
        EXPECT_EQ(read->id, sent.id);
        EXPECT_EQ(read->function, sent.function);
        EXPECT_EQ(read->arguments, sent.arguments);
        EXPECT_EQ(read->value, sent.value);
        EXPECT_EQ(read->reason, sent.reason);
    }
}

TEST(ChartHostLineReaderTest, LinesAreCutWhereverTheDataBreaksAndALineTooLongIsDropped)
{
    // The reader has a limit of 10 bytes.
    ChartHostLineReader reader(10);
    EXPECT_EQ(reader.append("ab"), QList<QByteArray>());
    // "ab" waits for more data, then "c\n" completes "abc". An empty line between newlines comes
    // out as an empty line, and "f" stays pending.
    EXPECT_EQ(reader.append("c\nde\n\nf"), (QList<QByteArray>{"abc", "de", ""}));
    // The pending "f" plus 20 letters is 21 bytes, over the limit, so the line is dropped and the
    // bytes up to its newline are discarded.
    EXPECT_EQ(reader.append("ghijklmnopqrstuvwxyz"), QList<QByteArray>()) << "too long: dropped";
    // "more of it\n" still ends the dropped line, so only "next" comes out.
    EXPECT_EQ(reader.append("more of it\nnext\n"), QList<QByteArray>{"next"}) << "the line after it is kept";
    // A line of exactly 10 bytes is kept.
    EXPECT_EQ(reader.append("0123456789\n"), QList<QByteArray>{"0123456789"}) << "at the limit";
}

// A stand-in chart host: a shell script that writes the given lines, answers the program's first
// call, then waits for its input to end.
class StandInHost {
public:
    // Writes the script under a sh shebang and makes it readable, writable and executable by its
    // owner only. If the file cannot be opened, nothing is written and the host fails to start.
    explicit StandInHost(const QByteArray &script)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n" + script);
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QString path() const { return folder_.filePath(QStringLiteral("host")); }

private:
    // The temporary folder and its script are removed when this object is destroyed, so it must
    // outlive any page running the script.
    QTemporaryDir folder_;
};

class ChartHostPageTest : public ::testing::Test {
protected:
    // The page over a host; told how its load ended.
    void open(const QString &hostProgram, std::chrono::milliseconds grace = ChartHostPage::kExitGrace)
    {
        // The page is parented to parent_, and grace defaults to the page's own exit grace.
        page_ = std::make_unique<ChartHostPage>(hostProgram, &parent_, grace);
        // loaded_ stays empty until the page reports how its load ended.
        page_->setLoadHandler([this](bool ok) { loaded_ = ok; });
    }

    bool waitForLoad()
    {
        return ChartPageProbe::waitUntil([&] { return loaded_.has_value(); }, 10000);
    }

    // True once the process has ended and been reaped.
    static bool waitForEnd(qint64 pid)
    {
        // Uses Linux's /proc: the entry stays until the process is reaped, so its absence means
        // the process has ended and been reaped.
        return ChartPageProbe::waitUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000);
    }

    QWidget parent_;
    std::unique_ptr<ChartHostPage> page_;
    std::optional<bool> loaded_;
};

TEST_F(ChartHostPageTest, GarbledLinesFromTheHostAreIgnoredAndTheCallsGoOn)
{
    LogCapture log;
    // The script writes malformed and unexpected lines, a 5,000,000-byte line, then loaded. It
    // reads one call, answers id 1, and waits for its input to end.
    StandInHost host(R"(printf '%s\n' '{"type":"window"' 'not json' '{"type":"window","window":0}' \
  '{"type":"result","id":99,"value":1}' '{"type":"result","id":1}' '{"type":"call","id":1,"function":"f","arguments":[]}' \
  '{"type":"surprise"}'
head -c 5000000 /dev/zero | tr '\0' 'x'
printf '\n%s\n' '{"type":"loaded"}'
read call
printf '%s\n' '{"type":"result","id":1,"value":{"answered":true}}'
exec cat >/dev/null
)");
    open(host.path());
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(*loaded_);
    std::optional<QVariant> answer;
    // The script answers id 1 blindly, so the test relies on this being the page's first call,
    // made with that id.
    page_->runFunction(QStringLiteral("chartState"), {QStringLiteral("LineChart1")},
                       [&](const QVariant &result) { answer = result; });
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer->toMap().value(QStringLiteral("answered")), QVariant(true));
    EXPECT_TRUE(*loaded_) << "nothing garbled failed the page";
    EXPECT_TRUE(log.contains(QStringLiteral("A line from the chart host was ignored: not JSON")));
    EXPECT_TRUE(log.contains(QStringLiteral("The chart host answered call 99, which was not made")));
    EXPECT_TRUE(log.contains(QStringLiteral("A chart host line longer than")));

    const qint64 pid = page_->hostProcessId();
    // Destroying the page closes the host's input, which ends the script's cat.
    page_.reset();
    EXPECT_TRUE(waitForEnd(pid)) << "the end of its input ends the host";
}

// Every line of the application log files, the rotated ones too.
QStringList applicationLogLines()
{
    QStringList lines;
    const QDir folder(MRXLogManager::getApplicationLogDirectory());
    // Reads every file in the log folder, so lines moved into rotated files still count.
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }
    return lines;
}

// A host that floods its pipe with lines that are no messages, into the real log files: however
// many it writes, the window keeps turning and the log gets a bounded number of lines, the excess
// of each second said once, so what the log held before is still there.
TEST_F(ChartHostPageTest, AHostFloodingItsPipeCostsTheWindowAndTheLogABoundedShare)
{
    MRXLogManager logs;
    // Written before the flood and looked for at the end, to show the flood did not push it out of
    // the logs.
    APP_LOG_ERROR(QStringLiteral("Before the flood"));
    StandInHost host("yes 'not a message from the host' | head -n 200000\n");
    // Measures the longest time the event loop went without turning while the page reads the
    // flood.
    EventLoopWatch watch;
    QElapsedTimer elapsed;
    elapsed.start();
    open(host.path());
    // The host's end is told once everything it wrote has been read.
    ASSERT_TRUE(waitForLoad());
    // The host writes 200,000 non-message lines and ends without loaded, so the load fails.
    EXPECT_FALSE(*loaded_);
    // The elapsed time rounded up to whole seconds: 2.3 s gives 3, which bounds the number of
    // notes below.
    const qint64 seconds = elapsed.elapsed() / 1000 + 1;
    // A figure for the record; the bound is the assertion below.
    std::cout << "200,000 lines read in " << elapsed.elapsed() << " ms, longest stall " << watch.longestStallMs()
              << " ms\n";
    EXPECT_LT(watch.longestStallMs(), 200);

    logs.flush();
    const QStringList lines = applicationLogLines();
    const qsizetype ignored = lines.filter(QStringLiteral("A line from the chart host was ignored")).size();
    const qsizetype dropped = lines.filter(QStringLiteral("lines are dropped")).size();
    EXPECT_GE(dropped, 1);
    // At most one note on dropped lines each second.
    EXPECT_LE(dropped, seconds);
    EXPECT_LE(ignored, ChartHostPage::kMostOtherLinesASecond * seconds)
        << ignored << " lines in " << elapsed.elapsed() << " ms";
    EXPECT_FALSE(lines.filter(QStringLiteral("Before the flood")).isEmpty()) << "the log was not rotated away";
}

TEST_F(ChartHostPageTest, AHostThatCannotStartEndsOrFailsTellsThePageFailed)
{
    const struct {
        const char *name;
        const char *script;
    } cases[] = {
        {"ends", "exit 3\n"},
        {"crashes", "kill -SEGV $$\n"},
        {"reports a failure",
         R"(printf '%s\n' '{"type":"failed","reason":"the page failed"}'; exec cat >/dev/null)"
         "\n"},
        {"ends after loading",
         R"(printf '%s\n' '{"type":"loaded"}'; read call; exit 0)"
         "\n"},
    };
    for (const auto &hostCase : cases) {
        SCOPED_TRACE(hostCase.name);
        StandInHost host(hostCase.script);
        loaded_.reset();
        open(host.path());
        ASSERT_TRUE(waitForLoad());
        // A host that loaded is sent a call. The "ends after loading" script then exits, and the
        // page must report a failed load a second time.
        if (*loaded_) {
            page_->runFunction(QStringLiteral("f"), {}, {});
            loaded_.reset();
            ASSERT_TRUE(waitForLoad());
        }
        EXPECT_FALSE(*loaded_);
        // The page is destroyed before the script's folder goes at the end of the iteration.
        page_.reset();
    }
    loaded_.reset();
    // A program path that does not exist, so the host cannot start at all.
    open(QStringLiteral("/nonexistent/telvo-office-chart-host"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_FALSE(*loaded_) << "a host that cannot start";
}

TEST_F(ChartHostPageTest, AHostThatDoesNotEndWhenAskedIsKilledAfterTheGracePeriod)
{
    // tail -f never ends when its input closes, so the page must kill it.
    StandInHost host("exec tail -f /dev/null\n");
    // A 50 ms grace keeps the wait for the kill short.
    open(host.path(), std::chrono::milliseconds(50));
    // Waits until the host has started, so there is a process id to follow.
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return page_->hostProcessId() != 0; }, 10000));
    const qint64 pid = page_->hostProcessId();
    page_.reset();
    EXPECT_TRUE(waitForEnd(pid));
}

// The real host over its pipes: lines it cannot read are passed over, and the calls after them
// answered; the end of its input ends it cleanly.
TEST(ChartHostTest, TheHostIgnoresGarbledLinesAndAnswersTheCallsAfterThem)
{
    QProcess host;
    // The host's error output passes through to the test's, while its standard output is parsed
    // below.
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChartHostLineReader reader;
    QList<ChartHostMessage> received;
    QObject::connect(&host, &QProcess::readyReadStandardOutput, [&] {
        // Every line the built host writes must parse as a message, or the test fails.
        for (const QByteArray &line : reader.append(host.readAllStandardOutput())) {
            QString error;
            if (const std::optional<ChartHostMessage> message = ChartHostMessage::fromLine(line, error))
                received.append(*message);
            else
                ADD_FAILURE() << "the host wrote a line that is no message: " << error.toStdString();
        }
    });
    const auto receivedA = [&](ChartHostMessage::Kind kind) {
        return std::any_of(received.cbegin(), received.cend(),
                           [&](const ChartHostMessage &message) { return message.kind == kind; });
    };
    // The macro holds the host program's path.
    host.start(QStringLiteral(CHART_HOST_PROGRAM_FILE));
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return receivedA(ChartHostMessage::Kind::Loaded); }, 20000));
    EXPECT_EQ(received.first().kind, ChartHostMessage::Kind::Window) << "its window first, to be embedded";

    // A line that is not JSON, a call missing its function and arguments, a loaded message sent
    // toward the host, and an empty line. None of them may stop the host.
    host.write("not json\n{\"type\":\"call\",\"id\":1}\n{\"type\":\"loaded\"}\n\n");
    // A line one byte over the reader's limit, which the host must drop.
    host.write(QByteArray(ChartHostLineReader::kMaxLineLength + 1, 'x') + '\n');
    host.write(ChartHostMessage::call(7, QStringLiteral("chartState"), {QStringLiteral("none")}).toLine());
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return receivedA(ChartHostMessage::Kind::Result); }, 10000));
    // The last message is the result of call 7, so the host answered the valid call after all the
    // garbled lines.
    EXPECT_EQ(received.last().id, 7);
    EXPECT_FALSE(receivedA(ChartHostMessage::Kind::Failed));

    // Closing the host's input must end it with exit code 0.
    host.closeWriteChannel();
    ASSERT_TRUE(ChartPageProbe::waitUntil([&] { return host.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
}

} // namespace

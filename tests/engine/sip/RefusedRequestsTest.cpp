// The signed-in program against requests whose header lines are too long to take: callers through the proxy
// with long display names and user parts, while idle and during a connected call, and requests straight to its
// SIP port followed by another on the same connection. Each is answered with a refusal, costs no other call, and
// leaves the program running and registered.
#include "support/CaseName.h"
#include "support/driver/SignedInDriver.h"
#include "support/sipcalls/PeerCallRecorder.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

QString userUri()
{
    return QStringLiteral("sip:%1@%2").arg(SignedInDriver::kUser, SignedInDriver::kRealm);
}

// Status codes of the answers in a byte stream, each with the branch of its first Via.
QList<QPair<int, QString>> answersIn(const QByteArray &bytes)
{
    static const QRegularExpression statusLine(QStringLiteral("(?:^|\\r\\n)SIP/2\\.0 ([1-6]\\d\\d) "));
    static const QRegularExpression branch(QStringLiteral("\\r\\n(?:Via|v) *:[^\\r\\n]*;branch=([^;\\r\\n ]+)"));
    const QString text = QString::fromUtf8(bytes);
    QList<QPair<int, QString>> answers;
    QRegularExpressionMatchIterator lines = statusLine.globalMatch(text);
    QList<QRegularExpressionMatch> starts;
    while (lines.hasNext())
        starts << lines.next();
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].capturedStart() : text.size();
        const qsizetype start = starts[i].capturedStart();
        const QRegularExpressionMatch via = branch.match(text.mid(start, end - start));
        answers.append({starts[i].captured(1).toInt(), via.captured(1)});
    }
    return answers;
}

// A caller reaching the program through the proxy over UDP from 127.0.0.9's domain, which the proxy does not
// challenge: its INVITE, the answers it gets, and the ACK of a final failure.
class ProxiedCaller {
public:
    // `from` is the From header's value before its tag.
    explicit ProxiedCaller(const QString &from)
        : from_(from)
        , tag_(QStringLiteral("caller%1").arg(++count_))
    {
    }

    bool call()
    {
        if (!socket_.bind(QHostAddress::LocalHost, 0))
            return false;
        const QByteArray sdp = "v=0\r\no=carol 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                               "m=audio 5998 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
        send(QStringLiteral("INVITE"),
             {QStringLiteral("To: <%1>").arg(userUri()),
              QStringLiteral("Contact: <sip:carol@127.0.0.1:%1>").arg(socket_.localPort()),
              QStringLiteral("Content-Type: application/sdp")},
             sdp);
        return true;
    }

    // The final answer's status code once it came, 0 when none came in time.
    int waitForFinalAnswer(int timeoutMs)
    {
        (void)QTest::qWaitFor(
            [&] {
                socket_.waitForReadyRead(20);
                readAnswers();
                return finalCode_ != 0;
            },
            timeoutMs);
        return finalCode_;
    }

    QList<int> codes() const { return codes_; }

private:
    void send(const QString &method, const QStringList &headers, const QByteArray &body = {})
    {
        QStringList lines{
            QStringLiteral("%1 %2 SIP/2.0").arg(method, userUri()),
            QStringLiteral("Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bK%2;rport").arg(socket_.localPort()).arg(tag_),
            QStringLiteral("Max-Forwards: 70"),
            QStringLiteral("From: %1;tag=%2").arg(from_, tag_),
            QStringLiteral("Call-ID: %1@127.0.0.9").arg(tag_),
            QStringLiteral("CSeq: 1 %1").arg(method)};
        lines << headers << QStringLiteral("Content-Length: %1").arg(body.size());
        socket_.writeDatagram(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n" + body, QHostAddress::LocalHost,
                              KamailioServer::kPort);
    }

    void readAnswers()
    {
        while (socket_.hasPendingDatagrams()) {
            QByteArray datagram(int(socket_.pendingDatagramSize()), Qt::Uninitialized);
            socket_.readDatagram(datagram.data(), datagram.size());
            const auto answers = answersIn(datagram);
            if (answers.isEmpty())
                continue;
            const int code = answers.first().first;
            codes_ << code;
            if (code >= 300 && finalCode_ == 0) {
                finalCode_ = code;
                acknowledge(datagram);
            }
        }
    }

    // The proxy waits for the ACK of a failure; its To carries the tag the answer gave.
    void acknowledge(const QByteArray &answer)
    {
        static const QRegularExpression to(QStringLiteral("\\r\\n(?:To|t) *: *([^\\r\\n]*)"));
        send(QStringLiteral("ACK"), {QStringLiteral("To: %1").arg(to.match(QString::fromUtf8(answer)).captured(1))});
    }

    static inline int count_ = 0;
    QUdpSocket socket_;
    QString from_;
    QString tag_;
    QList<int> codes_;
    int finalCode_ = 0;
};

struct Caller {
    const char *what;
    QString from;
};

void PrintTo(const Caller &caller, std::ostream *out)
{
    *out << caller.what;
}

// Names of ordinary words, with no run of letters long enough to be refused for that alone.
QString longName(int length)
{
    return QStringLiteral("Carol Ann ").repeated(length / 10 + 1).left(length);
}

const Caller kCallers[] = {
    {"display name of 1020", QStringLiteral("\"%1\" <sip:carol@127.0.0.9>").arg(longName(1020))},
    {"display name of 2000", QStringLiteral("\"%1\" <sip:carol@127.0.0.9>").arg(longName(2000))},
    {"display name of 10000", QStringLiteral("\"%1\" <sip:carol@127.0.0.9>").arg(longName(10000))},
    {"user part of 2000", QStringLiteral("<sip:%1@127.0.0.9>").arg(QString(2000, QLatin1Char('c')))},
    {"run of 300 letters", QStringLiteral("\"Carol %1\" <sip:carol@127.0.0.9>").arg(QString(300, QLatin1Char('a')))},
};

std::string describe(const QList<int> &codes)
{
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return "answers: " + texts.join(' ').toStdString();
}

bool isCall(const QJsonObject &event, int state)
{
    return event.value("event") == "call" && event.value("info").toObject().value("CallState").toInt() == state;
}

class RefusedRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failure;
        ASSERT_TRUE(program_.start(&failure)) << failure.toStdString();
        recorder_ = std::make_shared<PeerCallRecorder>();
        peer_ = program_.registeredPeer(recorder_);
        ASSERT_TRUE(peer_);
    }

    void expectAliveAndRegistered()
    {
        ASSERT_TRUE(program_.isRunning()) << program_.driver().standardError().right(3000).toStdString();
        EXPECT_TRUE(program_.isRegistered());
        program_.driver().catchUp();
        for (const QJsonObject &event : program_.driver().events()) {
            EXPECT_FALSE(event.value("event") == "registration" && event.value("result") != "success")
                << program_.describeEvents().toStdString();
        }
    }

    // The hostile caller is refused as too long before anything rings, with an answer the proxy passes back at
    // once rather than its own 408 half a minute later.
    static void expectRefused(ProxiedCaller &caller)
    {
        EXPECT_EQ(caller.waitForFinalAnswer(5000), 413) << describe(caller.codes());
    }

    // The second user agent calls, the call rings, is answered and ends from the far end.
    void expectPeerCallAnswered()
    {
        const auto call = peer_->core()->invite(userUri().toStdString());
        ASSERT_TRUE(call);
        ASSERT_TRUE(program_.driver().waitFor(DriverProcess::callState(2))) << program_.describeEvents().toStdString();
        program_.driver().send("answer");
        ASSERT_TRUE(program_.driver().waitFor(DriverProcess::callState(5))) << program_.describeEvents().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return call->getState() == linphone::Call::State::StreamsRunning; }, 10000));
        call->terminate();
        EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(6)));
    }

    SignedInDriver program_;
    std::shared_ptr<PeerCallRecorder> recorder_;
    std::unique_ptr<LoopbackSipCore> peer_;
};

class LongCallerTest : public RefusedRequestsTest, public ::testing::WithParamInterface<Caller> { };

TEST_P(LongCallerTest, IsRefusedWhileIdleAndTheNextCallerIsAnswered)
{
    ProxiedCaller hostile(GetParam().from);
    ASSERT_TRUE(hostile.call());
    expectRefused(hostile);
    ASSERT_NO_FATAL_FAILURE(expectAliveAndRegistered());

    ASSERT_NO_FATAL_FAILURE(expectPeerCallAnswered());
    program_.driver().catchUp();
    const QList<QJsonObject> events = program_.driver().events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const QJsonObject &event) { return isCall(event, 2); }), 1)
        << "only the second user agent rang: " << program_.describeEvents().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectAliveAndRegistered());
}

TEST_P(LongCallerTest, IsRefusedDuringACallThatGoesOnAndTheCallersAfterItAreAnswered)
{
    recorder_->answerIncoming = true;
    program_.driver().send("call " + SignedInDriver::kPeerNumber);
    const auto connected = program_.driver().waitFor(DriverProcess::callState(5));
    ASSERT_TRUE(connected) << program_.describeEvents().toStdString();
    const int connectedId = connected->value("info").toObject().value("CallId").toInt();

    ProxiedCaller hostile(GetParam().from);
    ASSERT_TRUE(hostile.call());
    expectRefused(hostile);
    ASSERT_NO_FATAL_FAILURE(expectAliveAndRegistered());

    // A caller with an ordinary name is read whole and gets the program's answer to a second call while one is
    // connected: declined.
    ProxiedCaller next(QStringLiteral("\"Dave\" <sip:dave@127.0.0.9>"));
    ASSERT_TRUE(next.call());
    EXPECT_EQ(next.waitForFinalAnswer(10000), 603) << describe(next.codes());

    program_.driver().catchUp();
    for (const QJsonObject &event : program_.driver().events()) {
        EXPECT_FALSE(isCall(event, 6) && event.value("info").toObject().value("CallId").toInt() == connectedId)
            << "the connected call went on: " << program_.describeEvents().toStdString();
    }
    EXPECT_EQ(recorder_->lastCall->getState(), linphone::Call::State::StreamsRunning);
    ASSERT_NO_FATAL_FAILURE(expectAliveAndRegistered());

    program_.driver().send("hangup");
    EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(6)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder_->hasState(linphone::Call::State::End); }, 10000))
        << "the far end got the BYE";
    ASSERT_NO_FATAL_FAILURE(expectPeerCallAnswered());
}

INSTANTIATE_TEST_SUITE_P(Callers, LongCallerTest, ::testing::ValuesIn(kCallers), CaseName());

// Straight to the program's SIP port over TCP: a refused request whose body is itself a request, and an
// OPTIONS behind it on the same connection.
struct Stream {
    const char *what;
    QString refusedLine;
    int refusal;
    bool bodySplit;
};

void PrintTo(const Stream &stream, std::ostream *out)
{
    *out << stream.what;
}

const Stream kStreams[] = {
    {"run too long in one segment",
     QStringLiteral("From: \"Mallory %1\" <sip:mallory@127.0.0.9>;tag=r1").arg(QString(300, QLatin1Char('a'))), 413,
     false},
    {"run too long with its body split",
     QStringLiteral("From: \"Mallory %1\" <sip:mallory@127.0.0.9>;tag=r2").arg(QString(300, QLatin1Char('a'))), 413,
     true},
    {"line too long in one segment", QStringLiteral("From: \"%1\" <sip:mallory@127.0.0.9>;tag=r3").arg(longName(2000)),
     413, false},
    {"unreadable in one segment", QStringLiteral("From: <sip:mallory@127.0.0.9>;tag=r4\r\n\"Subject: broken"), 400,
     false},
};

QByteArray directRequest(const QString &method, const QString &branch, const QString &from, const QByteArray &body = {},
                         const QString &contentType = {})
{
    QStringList lines{QStringLiteral("%1 %2 SIP/2.0").arg(method, userUri()),
                      QStringLiteral("Via: SIP/2.0/TCP 127.0.0.1:5999;branch=z9hG4bK%1;rport").arg(branch),
                      QStringLiteral("Max-Forwards: 70"),
                      from,
                      QStringLiteral("To: <%1>").arg(userUri()),
                      QStringLiteral("Call-ID: %1@127.0.0.9").arg(branch),
                      QStringLiteral("CSeq: 1 %1").arg(method)};
    if (!contentType.isEmpty())
        lines << QStringLiteral("Content-Type: ") + contentType;
    lines << QStringLiteral("Content-Length: %1").arg(body.size());
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n" + body;
}

class StreamAfterRefusalTest : public RefusedRequestsTest, public ::testing::WithParamInterface<Stream> { };

TEST_P(StreamAfterRefusalTest, TheNextRequestIsReadWholeAndTheBodyNeverAsARequest)
{
    const Stream stream = GetParam();
    const QByteArray smuggled = directRequest(QStringLiteral("OPTIONS"), QStringLiteral("smuggled"),
                                              QStringLiteral("From: <sip:mallory@127.0.0.9>;tag=s"));
    const QByteArray refused = directRequest(QStringLiteral("MESSAGE"), QStringLiteral("refused"), stream.refusedLine,
                                             smuggled, QStringLiteral("message/sipfrag"));
    const QByteArray next = directRequest(QStringLiteral("OPTIONS"), QStringLiteral("next"),
                                          QStringLiteral("From: <sip:mallory@127.0.0.9>;tag=n"));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, SignedInDriver::kSipPort);
    ASSERT_TRUE(socket.waitForConnected(5000));
    QByteArray received;
    const auto answered = [&](const QString &branch, int timeoutMs) {
        return QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(20);
                received += socket.readAll();
                const auto answers = answersIn(received);
                return std::any_of(answers.begin(), answers.end(), [&](const auto &answer) {
                    return answer.second == QStringLiteral("z9hG4bK") + branch && answer.first >= 200;
                });
            },
            timeoutMs);
    };
    const qsizetype split = stream.bodySplit ? refused.size() - smuggled.size() / 2 : refused.size();
    socket.write(refused.left(split));
    socket.flush();
    if (stream.bodySplit) {
        EXPECT_TRUE(answered(QStringLiteral("refused"), 5000)) << "refused once its header lines came";
    }
    socket.write(refused.mid(split) + next);
    socket.flush();

    EXPECT_TRUE(answered(QStringLiteral("next"), 5000)) << received.toStdString();
    EXPECT_TRUE(answered(QStringLiteral("refused"), 5000)) << received.toStdString();
    QList<int> refusals;
    for (const auto &answer : answersIn(received)) {
        EXPECT_NE(answer.second, QStringLiteral("z9hG4bKsmuggled")) << "the body was read as a request";
        if (answer.second == QStringLiteral("z9hG4bKrefused"))
            refusals << answer.first;
        if (answer.second == QStringLiteral("z9hG4bKnext") && answer.first >= 200) {
            EXPECT_EQ(answer.first, 200);
        }
    }
    EXPECT_EQ(refusals, QList<int>{stream.refusal});
    ASSERT_NO_FATAL_FAILURE(expectAliveAndRegistered());
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamAfterRefusalTest, ::testing::ValuesIn(kStreams), CaseName());

} // namespace

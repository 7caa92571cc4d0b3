// The signed-in program against hostile SIP traffic: RFC 4475's messages and seeded mutations over UDP
// and TCP, straight to its SIP port and through the proxy; and out-of-dialog requests that reach the
// user only through the proxy.
#include "support/driver/SignedInDriver.h"

#include "support/sipcalls/PeerCallRecorder.h"
#include "support/torture/TortureTool.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

const QString kDirect = QStringLiteral("127.0.0.1:%1").arg(SignedInDriver::kSipPort);
const QString kProxy = QStringLiteral("127.0.0.1:%1").arg(KamailioServer::kPort);
// Built on use: the driver's names are statics of another file.
QString userUri()
{
    return QStringLiteral("sip:%1@%2").arg(SignedInDriver::kUser, SignedInDriver::kRealm);
}

// The SIP parser library each mapping of a process's memory names.
QStringList sipParserMappings(qint64 processId)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
    QStringList paths;
    if (!maps.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains("libbellesip.so"))
            paths << QString::fromUtf8(line.mid(line.indexOf('/')));
    }
    paths.removeDuplicates();
    return paths;
}

QJsonObject runTorture(const QStringList &arguments)
{
    return runTortureTool(
        arguments
        + QStringList{"--check", kDirect, "--check-transport", "tcp", "--check-every", "25", "--check-timeout", "5"});
}

// Refused before anything rang: no answer but the transaction's own 100 before the final one, a failure.
::testing::AssertionResult refusedBeforeRinging(const QList<int> &codes)
{
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    const bool refused = !codes.isEmpty() && codes.last() >= 400
        && std::all_of(codes.begin(), codes.end() - 1, [](int code) { return code == 100; });
    return (refused ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
        << "answers: " << texts.join(' ').toStdString();
}

bool isCall(const QJsonObject &event, int state)
{
    return event.value("event") == "call" && event.value("info").toObject().value("CallState").toInt() == state;
}

class SipTortureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failure;
        ASSERT_TRUE(program_.start(&failure)) << failure.toStdString();
    }

    // Incoming calls the torture rang through the proxy are declined, so the line is free again.
    void declineRingingCalls()
    {
        program_.driver().catchUp();
        QSet<int> ringing;
        for (const QJsonObject &event : program_.driver().events()) {
            const int callId = event.value("info").toObject().value("CallId").toInt();
            if (isCall(event, 2))
                ringing.insert(callId);
            else if (isCall(event, 6))
                ringing.remove(callId);
        }
        for (int callId : ringing) {
            program_.driver().send("decline");
            program_.driver().waitFor(
                [callId](const QJsonObject &event) {
                    return isCall(event, 6) && event.value("info").toObject().value("CallId").toInt() == callId;
                },
                10000);
        }
    }

    void expectAliveRegisteredAndCalling()
    {
        ASSERT_TRUE(program_.isRunning()) << program_.driver().standardError().toStdString();
        EXPECT_TRUE(program_.isRegistered());
        auto recorder = std::make_shared<PeerCallRecorder>();
        recorder->answerIncoming = true;
        const auto peer = program_.registeredPeer(recorder);
        ASSERT_TRUE(peer);
        // A call the proxy forwarded late may still ring; a refused attempt leaves no trace.
        bool placed = false;
        for (int attempt = 0; attempt < 10 && !placed; ++attempt) {
            declineRingingCalls();
            program_.driver().send("call " + SignedInDriver::kPeerNumber);
            placed = program_.driver().waitFor(DriverProcess::callState(1), 1000).has_value();
        }
        ASSERT_TRUE(placed) << program_.describeEvents().toStdString();
        EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(5))) << program_.describeEvents().toStdString();
        program_.driver().send("hangup");
        EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(6)));
    }

    SignedInDriver program_;
};

TEST_F(SipTortureTest, TheProgramLoadsThePatchedSipParser)
{
    const QStringList mappings = sipParserMappings(program_.driver().processId());
    ASSERT_EQ(mappings.size(), 1) << mappings.join(' ').toStdString();
    EXPECT_EQ(mappings.first(), QStringLiteral(SIP_PARSER_LIBRARY));
}

struct Route {
    const char *name;
    const char *transport;
    bool throughProxy;
};

class SipTortureRouteTest : public SipTortureTest, public ::testing::WithParamInterface<Route> { };

TEST_P(SipTortureRouteTest, SurvivesRfc4475AndMutationsStaysRegisteredAndStillCalls)
{
    const Route route = GetParam();
    QStringList common{"--transport", route.transport, "--target", route.throughProxy ? kProxy : kDirect};
    if (route.throughProxy)
        common << "--request-uri" << userUri() << "--reply-to" << kDirect;
    for (const QStringList &set :
         {QStringList{"--set", "rfc4475"}, QStringList{"--set", "mutations", "--count", "150", "--seed", "18"}}) {
        const QJsonObject summary = runTorture(set + common);
        ASSERT_FALSE(summary.contains("error")) << summary.value("error").toString().toStdString();
        EXPECT_GT(summary.value("sent").toInt(), 0);
        EXPECT_EQ(summary.value("hangs").toInt(), 0) << set.join(' ').toStdString();
        ASSERT_TRUE(program_.isRunning())
            << set.join(' ').toStdString() << program_.driver().standardError().toStdString();
    }
    expectAliveRegisteredAndCalling();
}

// The program's SIP transport is TCP: straight over UDP nothing listens, through the proxy it arrives over TCP.
INSTANTIATE_TEST_SUITE_P(Routes, SipTortureRouteTest,
                         ::testing::Values(Route{"DirectUdp", "udp", false}, Route{"DirectTcp", "tcp", false},
                                           Route{"ProxyUdp", "udp", true}, Route{"ProxyTcp", "tcp", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Out-of-dialog requests of another sender, and the same requests through the proxy.
class ProxyOnlyTest : public SipTortureTest {
protected:
    // A request to the user from 127.0.0.1:5999, its Via naming the transport it goes over.
    static QByteArray request(const QString &method, const QString &transport, const QStringList &headers,
                              const QByteArray &body = {})
    {
        static int sequence = 0;
        const QString tag = QStringLiteral("po%1").arg(++sequence);
        QStringList lines{
            QStringLiteral("%1 %2 SIP/2.0").arg(method, userUri()),
            QStringLiteral("Via: SIP/2.0/%1 127.0.0.1:5999;branch=z9hG4bK%2;rport").arg(transport, tag),
            QStringLiteral("Max-Forwards: 70"),
            QStringLiteral("From: <sip:mallory@127.0.0.9>;tag=%1").arg(tag),
            QStringLiteral("To: <%1>").arg(userUri()),
            QStringLiteral("Call-ID: %1@127.0.0.9").arg(tag),
            QStringLiteral("CSeq: 1 %1").arg(method),
            QStringLiteral("Contact: <sip:mallory@127.0.0.1:5999;transport=%1>").arg(transport.toLower())};
        lines << headers << QStringLiteral("Content-Length: %1").arg(body.size());
        return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n" + body;
    }

    static QByteArray invite(const QString &transport)
    {
        const QByteArray sdp = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                               "m=audio 5998 RTP/AVP 0\r\n";
        return request(QStringLiteral("INVITE"), transport, {QStringLiteral("Content-Type: application/sdp")}, sdp);
    }

    static QByteArray notify(const QString &transport)
    {
        return request(QStringLiteral("NOTIFY"), transport,
                       {QStringLiteral("Event: message-summary"), QStringLiteral("Subscription-State: active"),
                        QStringLiteral("Content-Type: application/simple-message-summary")},
                       "Messages-Waiting: yes\r\nVoice-Message: 9/9\r\n");
    }

    static QByteArray refer(const QString &transport)
    {
        return request(
            QStringLiteral("REFER"), transport,
            {QStringLiteral("Refer-To: <sip:%1@%2>").arg(SignedInDriver::kPeerNumber, SignedInDriver::kRealm)});
    }

    // Straight to the program's SIP port (TCP, its transport); the status codes of its answers up to the final
    // one, which is missing when none came.
    static QList<int> answersToDirect(const QByteArray &message)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, SignedInDriver::kSipPort);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(message);
        QByteArray answers;
        QList<int> codes;
        static const QRegularExpression statusLine(QStringLiteral("SIP/2\\.0 ([1-6]\\d\\d) "));
        // Without a final answer in time the caller reads the provisional ones, or none.
        (void)QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(50);
                answers += socket.readAll();
                codes.clear();
                for (const QRegularExpressionMatch &match : statusLine.globalMatch(QString::fromUtf8(answers)))
                    codes << match.captured(1).toInt();
                return !codes.isEmpty() && codes.last() >= 200;
            },
            5000);
        return codes;
    }

    // The final answer's status code, 0 for none.
    static int sendDirect(const QByteArray &message)
    {
        const QList<int> codes = answersToDirect(message);
        return !codes.isEmpty() && codes.last() >= 200 ? codes.last() : 0;
    }

    // To Kamailio over UDP, which forwards it to the program.
    static void sendThroughProxy(const QByteArray &message)
    {
        QUdpSocket socket;
        socket.writeDatagram(message, QHostAddress::LocalHost, KamailioServer::kPort);
    }

    bool sawEvent(const QString &name)
    {
        const QList<QJsonObject> events = program_.driver().events();
        return std::any_of(events.begin(), events.end(),
                           [&](const QJsonObject &event) { return event.value("event") == name; });
    }
};

TEST_F(ProxyOnlyTest, DirectInviteNotifyAndReferChangeNothingTheUserSees)
{
    auto recorder = std::make_shared<PeerCallRecorder>();
    const auto peer = program_.registeredPeer(recorder);
    ASSERT_TRUE(peer);

    for (const QByteArray &message : {invite("TCP"), request(QStringLiteral("INVITE"), "TCP", {})}) {
        const QList<int> codes = answersToDirect(message);
        EXPECT_TRUE(refusedBeforeRinging(codes));
        EXPECT_EQ(codes.value(codes.size() - 1), 403);
    }
    sendDirect(notify("TCP"));
    sendDirect(refer("TCP"));
    // A plain request the program answers: everything sent before it has been handled.
    EXPECT_EQ(sendDirect(request(QStringLiteral("OPTIONS"), "TCP", {})), 200);

    EXPECT_FALSE(sawEvent("call")) << program_.describeEvents().toStdString();
    EXPECT_FALSE(sawEvent("voicemail"));
    EXPECT_FALSE(sawEvent("transfer"));
    EXPECT_TRUE(recorder->states.isEmpty());
    ASSERT_TRUE(program_.isRunning()) << program_.driver().standardError().toStdString();
    EXPECT_TRUE(program_.isRegistered());
}

TEST_F(ProxyOnlyTest, TheSameInviteAndNotifyThroughTheProxyReachTheUser)
{
    sendThroughProxy(notify("UDP"));
    const auto voicemail = program_.driver().waitFor(DriverProcess::event("voicemail"));
    ASSERT_TRUE(voicemail) << program_.describeEvents().toStdString();
    EXPECT_EQ(voicemail->value("count").toString(), "9");

    sendThroughProxy(invite("UDP"));
    EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(2))) << program_.describeEvents().toStdString();
    // A direct INVITE meanwhile is refused before it rings and leaves the ringing call alone.
    EXPECT_TRUE(refusedBeforeRinging(answersToDirect(invite("TCP"))));
    program_.driver().send("decline");
    EXPECT_TRUE(program_.driver().waitFor(DriverProcess::callState(6)));
}

// A direct INVITE that names the ringing call in its Replaces header (its Call-ID and the caller's tag, which
// anyone who saw the INVITE knows) neither rings nor takes the call over.
TEST_F(ProxyOnlyTest, ADirectInviteReplacingTheRingingCallIsRefused)
{
    const QByteArray ringing = invite("UDP");
    sendThroughProxy(ringing);
    const auto rung = program_.driver().waitFor(DriverProcess::callState(2));
    ASSERT_TRUE(rung) << program_.describeEvents().toStdString();

    static const QRegularExpression callIdLine(QStringLiteral("Call-ID: ((po\\d+)@\\S+)"));
    const QRegularExpressionMatch ids = callIdLine.match(QString::fromUtf8(ringing));
    ASSERT_TRUE(ids.hasMatch());
    const QString sipCallId = ids.captured(1);
    const QString callerTag = ids.captured(2);
    QByteArray replacing = ringing;
    replacing.replace("SIP/2.0/UDP", "SIP/2.0/TCP")
        .replace("transport=udp", "transport=tcp")
        .replace("branch=z9hG4bK", "branch=z9hG4bKtakeover")
        .replace("Call-ID: ", "Call-ID: takeover-")
        .replace(
            "Content-Type:",
            QStringLiteral("Replaces: %1;to-tag=0;from-tag=%2\r\nContent-Type:").arg(sipCallId, callerTag).toUtf8());
    const QList<int> codes = answersToDirect(replacing);
    EXPECT_TRUE(refusedBeforeRinging(codes));
    EXPECT_EQ(codes.value(codes.size() - 1), 403);

    // The call still rings here and ends when declined.
    const int callId = rung->value("info").toObject().value("CallId").toInt();
    program_.driver().send("decline");
    EXPECT_TRUE(program_.driver().waitFor([callId](const QJsonObject &event) {
        return isCall(event, 6) && event.value("info").toObject().value("CallId").toInt() == callId;
    }));
}

// The proxy forwards every request over one connection: a message it passes on with a NUL byte among the
// header lines is refused, and the next one on that connection still arrives.
TEST_F(ProxyOnlyTest, ANulByteInHeaderLinesThroughTheProxyLeavesItsConnectionWorking)
{
    QByteArray spiked = request(QStringLiteral("OPTIONS"), "UDP", {QStringLiteral("Subject: hello")});
    spiked.insert(spiked.indexOf("hello") + 2, '\0');
    sendThroughProxy(spiked);
    sendThroughProxy(notify("UDP"));
    const auto voicemail = program_.driver().waitFor(DriverProcess::event("voicemail"));
    ASSERT_TRUE(voicemail) << program_.describeEvents().toStdString();
    EXPECT_EQ(voicemail->value("count").toString(), "9");
}

} // namespace

#include "support/driver/SignedInDriver.h"

#include "support/sipcalls/PeerCallRecorder.h"

#include <QJsonDocument>
#include <QTest>

const QString SignedInDriver::kUser = QStringLiteral("alice_sip");
const QString SignedInDriver::kRealm = QStringLiteral("127.0.0.1");
const QString SignedInDriver::kPeerNumber = QStringLiteral("1002");

namespace {

// What the fake server provisions (tests/fixtures/kazoo/answers) and the peer's own password.
const QString kSipPassword = QStringLiteral("s3cret");
const QString kPeerPassword = QStringLiteral("peerpw");
constexpr int kPeerPort = 5070;

} // namespace

SignedInDriver::SignedInDriver()
    : kamailio_({{kUser, kSipPassword}, {kPeerNumber, kPeerPassword}}, kRealm)
{
}

SignedInDriver::~SignedInDriver()
{
    if (isRunning())
        driver_.quit();
}

bool SignedInDriver::start(QString *failure)
{
    if (!dataDir_.isValid() || !server_.start(443) || !kamailio_.start()) {
        *failure = QStringLiteral("servers did not start: ") + kamailio_.logText();
        return false;
    }
    if (!driver_.startSigningIn(server_, dataDir_.path())
        || !driver_.waitFor(DriverProcess::connection("SIP-LOGGEDIN"))) {
        *failure = QStringLiteral("not signed in: ") + describeEvents() + QString::fromUtf8(driver_.standardError());
        return false;
    }
    return true;
}

bool SignedInDriver::isRunning() const
{
    return driver_.processId() != 0;
}

bool SignedInDriver::isRegistered() const
{
    return !kamailio_.bindings(kUser).isEmpty();
}

std::unique_ptr<LoopbackSipCore> SignedInDriver::registeredPeer(const std::shared_ptr<PeerCallRecorder> &recorder)
{
    auto peer = std::make_unique<LoopbackSipCore>(kPeerNumber, kPeerPort, KamailioServer::kPort);
    peer->core()->addListener(recorder);
    peer->registerAs(kPeerNumber, kPeerPassword, kRealm);
    if (!QTest::qWaitFor([&] { return peer->isRegistered(); }, 10000))
        return nullptr;
    return peer;
}

QString SignedInDriver::describeEvents() const
{
    QString text;
    for (const QJsonObject &event : driver_.events())
        text += QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
    return text;
}

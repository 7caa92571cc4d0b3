#pragma once

#include "support/FakeKazooServer.h"
#include "support/driver/DriverProcess.h"
#include "support/peers/KamailioServer.h"
#include "support/sipcalls/LoopbackSipCore.h"

#include <QTemporaryDir>

#include <memory>

class PeerCallRecorder;

// The whole program (the test driver) signed in through the fake Kazoo server on 127.0.0.1:443 and
// registered at Kamailio on 127.0.0.1:7000 as "alice_sip" of realm "127.0.0.1", its SIP port 5060;
// with a second user agent registered there as "1002" on demand. Needs a network namespace of its own.
class SignedInDriver {
public:
    static constexpr int kSipPort = 5060;
    static const QString kUser;
    static const QString kRealm;
    static const QString kPeerNumber;

    SignedInDriver();
    ~SignedInDriver();

    // Starts the servers and the driver and waits until it is signed in; false with `failure` filled otherwise.
    bool start(QString *failure);
    bool isRunning() const;
    bool isRegistered() const;

    // The second user agent, registered, its calls recorded by `recorder`.
    std::unique_ptr<LoopbackSipCore> registeredPeer(const std::shared_ptr<PeerCallRecorder> &recorder);

    DriverProcess &driver() { return driver_; }
    KamailioServer &kamailio() { return kamailio_; }
    QString describeEvents() const;

private:
    QTemporaryDir dataDir_;
    FakeKazooServer server_;
    KamailioServer kamailio_;
    DriverProcess driver_;
};

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace linphone {
class Core;
}
class SipCoreObserver;

// Owns the one liblinphone core: starts it with a single transport, iterates it on the GUI
// thread, and stops it without blocking (stop, iterate until Off, release). Observers hear when
// a core runs and just before it goes.
class SipEndpoint : public QObject {
    Q_OBJECT
public:
    struct Settings {
        // Transport type numbers as the configuration stores them: 1 UDP, 2 TCP, 3 TLS,
        // 0x81 to 0x83 the same over IPv6; nothing else can be built here.
        quint32 transportType = 0;
        int port = 0; // 0: any free port
        QString userAgent;
    };

    explicit SipEndpoint(QObject *parent = nullptr);
    ~SipEndpoint() override;

    // "UDP", "TCP" or "TLS" for a type that can be built, empty otherwise.

    void addObserver(SipCoreObserver *observer);
    void removeObserver(SipCoreObserver *observer);

    // A few milliseconds: every SIP round trip waits for the next iteration.
    void setIterationInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }

    // Creates and starts a core; on failure the message names the step and the core stays
    // until stop(). Only while no core exists.
    std::optional<QString> start(const Settings &settings);

    // Hangs up, then stops the core in the background; stopped() follows once it is gone.
    void stop();

    bool hasCore() const { return core_ != nullptr; }
    bool isRunning() const { return core_ && running_; }
    bool isStopping() const { return stopping_; }
    const std::shared_ptr<linphone::Core> &core() const { return core_; }

    // Iterates the core until the condition holds or the deadline passes; blocks the caller.
    bool iterateUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline);

signals:
    void stopped();

private:
    void iterate();
    void release();

    std::shared_ptr<linphone::Core> core_;
    std::vector<SipCoreObserver *> observers_;
    QTimer timer_;
    bool running_ = false;
    bool stopping_ = false;
};

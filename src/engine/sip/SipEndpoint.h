#pragma once

#include "engine/sip/SipIterationPacer.h"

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
class SipSocketWatch;

// Owns the one liblinphone core: starts it with a single transport, iterates it on the GUI
// thread, and stops it without blocking (stop, iterate until Off, release). Observers hear when
// a core runs and just before it goes. The core is iterated at a busy pace only while its stack
// has work under way; otherwise it sleeps until its idle interval passes or SIP traffic arrives.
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

    void addObserver(SipCoreObserver *observer);
    void removeObserver(SipCoreObserver *observer);

    // The busy interval: a few milliseconds, as every SIP round trip under way waits for it.
    void setIterationInterval(std::chrono::milliseconds interval);
    void setIterationIntervals(const SipIterationPacer::Intervals &intervals);
    const SipIterationPacer::Intervals &iterationIntervals() const { return pacer_.intervals(); }
    bool isIteratingBusy() const;

    // Creates and starts a core; on failure the message names the step and the core stays
    // until stop(). Only while no core exists.
    std::optional<QString> start(const Settings &settings);

    // Hangs up, then stops the core in the background; stopped() follows once it is gone.
    void stop();

    bool hasCore() const { return core_ != nullptr; }
    bool isRunning() const { return core_ && running_; }
    bool isStopping() const { return stopping_; }
    const std::shared_ptr<linphone::Core> &core() const { return core_; }
    // The port the running core's transport listens on, 0 without one.
    int listeningPort() const;

    // Iterates the core until the condition holds or the deadline passes; blocks the caller.
    bool iterateUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline);

signals:
    void stopped();

private:
    class ActivityListener;

    // Something happened: iterate soon, at the busy pace for a while.
    void wake();
    void iterate();
    void iterateOnTraffic();
    void scheduleNextIteration();
    void armTimer(std::chrono::milliseconds interval);
    void watchSipSockets();
    void updateStackBusy();
    void finishStop();
    void release();

    std::shared_ptr<linphone::Core> core_;
    std::shared_ptr<ActivityListener> activityListener_;
    std::vector<SipCoreObserver *> observers_;
    SipIterationPacer pacer_;
    std::unique_ptr<SipSocketWatch> socketWatch_;
    QTimer timer_;
    SipIterationPacer::Clock::time_point nextIteration_ = SipIterationPacer::Clock::time_point::max();
    bool iterating_ = false;
    bool wasBusy_ = false;
    bool socketsChanged_ = false;
    bool running_ = false;
    bool stopping_ = false;
};

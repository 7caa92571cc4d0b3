#pragma once

#include "platform/PulseDevice.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_server_info;
struct pa_sink_info;
struct pa_source_info;
struct pa_threaded_mainloop;

// Our connection to the PulseAudio server. libpulse runs its threaded main loop and keeps a
// mirror of the server's devices and defaults current from its events; reads answer from the
// mirror at once. A write is sent at once and waits a short, bounded time for the server's
// answer before it counts as sent; a late failure is logged and the mirror read again. A lost
// server is retried in the background until it comes back.
class PulseAudioClient : public QObject {
    Q_OBJECT
public:
    enum Change { DevicesAddedOrRemoved = 1, DevicesChanged = 2, DefaultsChanged = 4 };

    explicit PulseAudioClient(QObject *parent = nullptr);
    ~PulseAudioClient() override;

    // How long a write waits for the server's answer before it counts as sent.
    void setOperationTimeout(std::chrono::milliseconds timeout) { operationTimeout_ = timeout; }
    // How long connectToServer waits for the server's first answer before going on in the background.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    void setReconnectInterval(std::chrono::milliseconds interval) { reconnectTimer_.setInterval(interval); }
    // How long the server may take to answer a probe before it counts as not answering.
    void setProbeTimeout(std::chrono::milliseconds timeout) { probeTimeout_ = timeout; }

    // False when no server answered in time; the client then keeps trying in the background
    // and reports the connection with connectionChanged.
    bool connectToServer();
    void disconnectFromServer();
    bool isConnected() const { return connected_.load(); }
    // Whether a server was ever reached: a machine without one has none to wait for.
    bool everConnected() const { return everConnected_.load(); }
    // How often a connected server went away (closed or ended), not counting disconnectFromServer.
    int lostConnections() const { return lostConnections_; }

    // The mirror; empty before the first read and while no server is connected.
    std::optional<PulseServerState> readServerState() const { return connected_ ? mirror_ : std::nullopt; }
    // False when the device is unknown, no server is connected or the server refused in time.
    bool setDefaultDevice(PulseDevice::Direction direction, const QString &name);
    bool setVolume(PulseDevice::Direction direction, const QString &name, quint8 channels, float volume);
    bool setMute(PulseDevice::Direction direction, const QString &name, bool muted);
    // Asks the server for a small answer and returns at once, unless a probe is already on its way.
    void probeServer();
    // Whether the server answers requests now, for whoever is about to wait on it without a bound
    // (the SIP library's audio). False at once without a connection or when a probe has gone
    // unanswered for the probe timeout; otherwise waits for a probe, sent now when none is on its
    // way, until that timeout at most.
    bool serverAnswers();

    // Moves the streams of this process named mediaName (its sink inputs for playback, source
    // outputs for capture) to the named device, without waiting; failures are logged.
    bool moveOwnStreams(PulseDevice::Direction direction, const QString &mediaName, const QString &deviceName);

signals:
    void serverChanged(int changes); // a combination of Change, after the mirror took them in
    void connectionChanged(bool connected);

private:
    struct MirrorRead;
    struct CompletedRead;
    struct PendingWrite;
    struct StreamMove;

    static void contextStateCallback(pa_context *context, void *userdata);
    static void mirrorServerInfo(pa_context *, const pa_server_info *info, void *userdata);
    static void mirrorSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata);
    static void mirrorSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata);
    static void writeAnswered(pa_context *, int success, void *userdata);
    template <typename Info>
    static void ownStreamListed(pa_context *context, const Info *info, int eol, void *userdata);
    static void streamMoved(pa_context *, int success, void *userdata);
    static void probeAnswered(pa_context *, const pa_server_info *, void *userdata);

    void startContext();
    void releaseContextLocked();
    bool waitLocked(std::chrono::milliseconds timeout, const std::function<bool()> &done);
    // Everything below that ends in Locked runs with the main loop's lock held.
    bool sendProbeLocked();
    void requestReadLocked(int changes);
    void startReadLocked();
    void readPartDoneLocked();
    void finishStreamMoveLocked(StreamMove *move);
    void takeCompletedRead(quint64 generation);
    void applyRead(CompletedRead read, bool announce);
    // Sends one write that answers success or failure.
    bool write(const QString &what, const std::function<pa_operation *(pa_context *, void *write)> &issue);
    PulseDevice *mirroredDevice(PulseDevice::Direction direction, const QString &name);
    void onContextLost(quint64 generation);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr; // guarded by the main loop's lock, as are the next nine
    quint64 generation_ = 0; // which context the queued reports belong to
    std::unique_ptr<MirrorRead> read_;
    bool readAgain_ = false;
    int changesForNextRead_ = 0;
    std::unique_ptr<CompletedRead> completedRead_;
    std::list<std::unique_ptr<PendingWrite>> unansweredWrites_;
    std::list<std::unique_ptr<StreamMove>> streamMoves_;
    bool probePending_ = false;
    std::chrono::steady_clock::time_point probeSentAt_;
    std::optional<PulseServerState> mirror_; // GUI thread only
    std::atomic<bool> connected_{false};
    std::atomic<bool> everConnected_{false};
    bool wantConnected_ = false;
    bool reportedConnected_ = false;
    int lostConnections_ = 0;
    std::chrono::milliseconds operationTimeout_{150};
    std::chrono::milliseconds connectTimeout_{150};
    std::chrono::milliseconds probeTimeout_{100};
    QTimer reconnectTimer_;
};

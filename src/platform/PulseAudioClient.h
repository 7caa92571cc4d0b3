#pragma once

#include "platform/PulseDevice.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

// Our connection to the PulseAudio server. libpulse runs its threaded main loop; every call
// here is made on the GUI thread, waits for its answer for a bounded time only, and server
// events arrive on the GUI thread, several of them folded into one signal. A lost server is
// retried in the background until it comes back.
class PulseAudioClient : public QObject {
    Q_OBJECT
public:
    enum Change { DevicesAddedOrRemoved = 1, DevicesChanged = 2, DefaultsChanged = 4 };

    explicit PulseAudioClient(QObject *parent = nullptr);
    ~PulseAudioClient() override;

    void setOperationTimeout(std::chrono::milliseconds timeout) { operationTimeout_ = timeout; }
    void setReconnectInterval(std::chrono::milliseconds interval) { reconnectTimer_.setInterval(interval); }

    // False when no server answers; the client then keeps trying in the background.
    bool connectToServer();
    void disconnectFromServer();
    bool isConnected() const { return connected_.load(); }

    std::optional<PulseServerState> readServerState();
    bool setDefaultDevice(PulseDevice::Direction direction, const QString &name);
    bool setVolume(PulseDevice::Direction direction, const QString &name, quint8 channels, float volume);
    bool setMute(PulseDevice::Direction direction, const QString &name, bool muted);
    // Moves the streams of this process named mediaName (its sink inputs for playback, source
    // outputs for capture) to the named device; true when every one moved, also when there is none.
    bool moveOwnStreams(PulseDevice::Direction direction, const QString &mediaName, const QString &deviceName);

signals:
    void serverChanged(int changes); // a combination of Change
    void connectionChanged(bool connected);

private:
    static void contextStateCallback(pa_context *context, void *userdata);

    void startContext();
    void releaseContextLocked();
    bool waitLocked(const std::function<bool()> &done);
    bool runLocked(const std::vector<pa_operation *> &operations);
    // Issues one operation that answers success or failure, and waits for the answer.
    bool runSuccessOperation(const std::function<pa_operation *(pa_context *, void *result)> &issue);
    void onContextReady(quint64 generation);
    void onContextLost(quint64 generation);
    void noteEvent(int eventType);
    void deliverChanges();

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr; // guarded by the main loop's lock
    quint64 generation_ = 0;        // which context the queued state reports belong to
    std::atomic<bool> connected_{false};
    std::atomic<int> pendingChanges_{0};
    bool wantConnected_ = false;
    bool reportedConnected_ = false;
    std::chrono::milliseconds operationTimeout_{2000};
    QTimer reconnectTimer_;
};

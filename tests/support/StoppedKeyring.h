#pragma once

#include <QTimer>

#include <chrono>
#include <optional>

// The session's Secret Service stopped with SIGSTOP, as a keyring that is slow or hangs: calls to
// it wait until it goes on. It goes on at resume(), at the end of the scope, or, given a delay,
// when a timer of the event loop fires after it.
class StoppedKeyring {
public:
    explicit StoppedKeyring(std::optional<std::chrono::milliseconds> resumeAfter = std::nullopt);
    ~StoppedKeyring();
    StoppedKeyring(const StoppedKeyring &) = delete;
    StoppedKeyring &operator=(const StoppedKeyring &) = delete;

    // False when no Secret Service runs on the session bus.
    bool isValid() const { return pid_ > 0; }
    bool isStopped() const { return stopped_; }
    void resume();

private:
    qint64 pid_ = 0;
    bool stopped_ = false;
    QTimer resumeTimer_;
};

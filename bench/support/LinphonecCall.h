#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// linphonec as a reference user agent: started with a configuration of its own (SIP port 5090,
// RTP 7300, no tones, no video), it places one call and is measured while the call runs.
class LinphonecCall {
public:
    ~LinphonecCall();

    // Starts linphonec and calls the address; null when the call connected, else what failed. With a
    // WAV file, linphonec sends it (looped) instead of capturing: without a sound card it sends nothing.
    const char *call(const QString &address, const QString &playFile = {});
    // Milliseconds from the "call" command to the "connected" line.
    double setupMs() const { return setupMs_; }
    double cpuSeconds() const;
    double mainThreadCpuSeconds() const;
    double residentMegabytes() const;
    void end();

private:
    bool waitForOutput(const char *text, int timeoutMs);

    QTemporaryDir home_;
    QProcess process_;
    QByteArray output_;
    double setupMs_ = 0;
};

#pragma once

#include "engine/sip/SipEndpoint.h"

#include <QString>
#include <QTimer>

#include <linphone++/linphone.hh>

#include <memory>

// A started core of our factory listening on 127.0.0.1:port (UDP), iterated every few
// milliseconds (2 unless told) on the GUI thread, with a non-registering account "user@127.0.0.1:port" whose
// proxy is 127.0.0.1:proxyPort, and audio from and to files (silence): two of them, each the
// other's proxy, call each other directly. Paced as the program, the core is started and iterated by the
// program's endpoint instead: promptly while its stack has work, else when SIP traffic arrives or its idle
// interval passes (what a benchmark of the program's cost needs).
class LoopbackSipCore {
public:
    enum class Pacing { Fixed, AsTheProgram };

    LoopbackSipCore(const QString &user, int port, int proxyPort, int iterateIntervalMs = 2);
    LoopbackSipCore(const QString &user, int port, int proxyPort, Pacing pacing);
    ~LoopbackSipCore();

    // The tone these cores send: one second of 440 Hz, 8 kHz mono WAV, looped.
    static QString toneFile();

    const std::shared_ptr<linphone::Core> &core() const { return core_; }
    // "127.0.0.1:port": the domain of numbers meant for this core.
    QString domain() const;
    int port() const { return port_; }

    // Registers as "user@realm" at the proxy with a digest password, for calls routed by a registrar.
    void registerAs(const QString &user, const QString &password, const QString &realm);
    bool isRegistered() const;
    // Sound from the PulseAudio devices of those descriptions instead of files; false when one is missing.
    bool useSoundCard(const std::string &microphone, const std::string &speaker);

private:
    void startIteratedEvery(int intervalMs);
    void startPacedAsTheProgram();
    void configureMedia();
    void addAccount(const QString &user, int proxyPort);

    SipEndpoint endpoint_;
    std::shared_ptr<linphone::Core> core_;
    int port_;
    QTimer iterate_;
};

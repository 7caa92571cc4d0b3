#pragma once

#include <QProcess>
#include <QStringList>

// One sipp run of a scenario from tests/fixtures/sipp-calls on 127.0.0.1:port (UDP).
class SippProcess {
public:
    ~SippProcess();

    // Starts the scenario for that many calls and waits until sipp listens; false when it did not start.
    bool start(const QString &scenario, int port, const QStringList &extraArguments = {}, int calls = 1);
    // Waits for sipp to end; its exit code (0: every call went as the scenario says), -1 on time-out.
    int waitForExit(int timeoutMs = 20000);
    QString output() const { return output_; }

private:
    QProcess process_;
    QString output_;
};

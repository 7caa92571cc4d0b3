#pragma once

#include <QProcess>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// A private system bus with python3-dbusmock's templates on it; this process and the programs it
// starts use that bus from then on (DBUS_SYSTEM_BUS_ADDRESS). Start it before anything touches
// the system bus.
class SystemBusMock {
public:
    SystemBusMock() = default;
    ~SystemBusMock();
    SystemBusMock(const SystemBusMock &) = delete;
    SystemBusMock &operator=(const SystemBusMock &) = delete;

    bool start();
    // The bus with what the program expects on a desktop: NetworkManager online and logind.
    bool startForTheProgram();
    // Starts a template and waits until it owns its service name.
    bool addTemplate(const QString &templateName, const QString &serviceName);

    // A method of a mocked service; an invalid value when the call failed.
    QVariant call(const QString &service, const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {});
    // Services that hang: they keep their names on the bus but answer nothing until resumed.
    void pauseServices();
    void resumeServices();
    // Emits a signal from a mocked object, as the real service would.
    bool emitSignal(const QString &service, const QString &path, const QString &interface, const QString &name,
                    const QString &signature, const QVariantList &arguments);

    // NetworkManager's template, and its global connection state (20 disconnected, 70 connected).
    static constexpr uint kNetworkDisconnected = 20;
    static constexpr uint kNetworkConnectedGlobal = 70;
    bool addNetworkManager();
    bool setNetworkState(uint state);

    // systemd-logind's template, and its PrepareForSleep signal (true before sleep, false on wake).
    bool addLogind();
    bool emitPrepareForSleep(bool sleeping);

private:
    QProcess bus_;
    std::vector<std::unique_ptr<QProcess>> mocks_;
    QString address_;
};

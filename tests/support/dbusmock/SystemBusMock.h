#pragma once

#include <QProcess>
#include <QString>
#include <QVariant>

// A private system bus with one of python3-dbusmock's templates on it; this process uses that
// bus from then on (DBUS_SYSTEM_BUS_ADDRESS). Start it before anything touches the system bus.
class SystemBusMock {
public:
    SystemBusMock() = default;
    ~SystemBusMock();
    SystemBusMock(const SystemBusMock &) = delete;
    SystemBusMock &operator=(const SystemBusMock &) = delete;

    // Waits until the template owns its service name.
    bool start(const QString &templateName, const QString &serviceName);

    // A method of the mock; an invalid value when the call failed.
    QVariant call(const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {});
    // Emits a signal from the mocked object, as the real service would.
    bool emitSignal(const QString &path, const QString &interface, const QString &name, const QString &signature,
                    const QVariantList &arguments);

private:
    QProcess bus_;
    QProcess mock_;
    QString service_;
};

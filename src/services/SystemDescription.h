#pragma once

#include <QString>

// What a report says about the machine it was made on: the system, the model, the program's version.
namespace SystemDescription {

// The running system's name and version, for the launch banner and problem reports.
QString getOSVersion();

// The machine's model from DMI, "" where it cannot be read (containers, virtual machines).
QString getDeviceModelName(const QString &dmiProductNameFile = QStringLiteral("/sys/class/dmi/id/product_name"));

QString getApplicationVersion();

} // namespace SystemDescription

#include "services/SystemDescription.h"

#include "base/StoredFile.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace SystemDescription {

QString getOSVersion()
{
    return QStringLiteral("%1 (kernel %2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

QString getDeviceModelName(const QString &dmiProductNameFile)
{
    // A product name is a line of text.
    constexpr qint64 kMaximumSize = 4096;
    const auto bytes = StoredFile::read(dmiProductNameFile, kMaximumSize);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString(QLatin1String(""));
}

QString getApplicationVersion()
{
    return QCoreApplication::applicationVersion();
}

} // namespace SystemDescription

#include "stats/records/CWColors.h"

#include "base/Log.h"

#include <QRandomGenerator>

const QList<QPair<QString, QColor>> &CWColors::colors()
{
    static const QList<QPair<QString, QColor>> palette = [] {
        const QList<QPair<QString, QString>> texts = {
            {QStringLiteral("turquise"), QStringLiteral("26, 188, 156,1.0")},
            {QStringLiteral("emerald"), QStringLiteral("46, 204, 113,1.0")},
            {QStringLiteral("peter river"), QStringLiteral("52, 152, 219,1.0")},
            {QStringLiteral("amethyst"), QStringLiteral("155, 89, 182,1.0")},
            {QStringLiteral("wet asphalt"), QStringLiteral("52, 73, 94,1.0")},
            {QStringLiteral("green sea"), QStringLiteral("22, 160, 133,1.0")},
            {QStringLiteral("nephritis"), QStringLiteral("39, 174, 96,1.0")},
            {QStringLiteral("belize hole"), QStringLiteral("41, 128, 185,1.0")},
            {QStringLiteral("wisteria"), QStringLiteral("142, 68, 173,1.0")},
            {QStringLiteral("midnight blue"), QStringLiteral("44, 62, 80,1.0")},
            {QStringLiteral("sun flower"), QStringLiteral("241, 196, 15,1.0")},
            {QStringLiteral("carrot"), QStringLiteral("230, 126, 34,1.0")},
            {QStringLiteral("alizarin"), QStringLiteral("231, 76, 60,1.0")},
            {QStringLiteral("clouds"), QStringLiteral("236, 240, 241,1.0")},
            {QStringLiteral("concrete"), QStringLiteral("149, 165, 166,1.0")},
            {QStringLiteral("orange"), QStringLiteral("243, 156, 18,1.0")},
            {QStringLiteral("pumpkin"), QStringLiteral("211, 84, 0,1.0")},
            {QStringLiteral("pomegrante"), QStringLiteral("192, 57, 43,1.0")},
            {QStringLiteral("silver"), QStringLiteral("189, 195, 199,1.0")},
            {QStringLiteral("asbestos"), QStringLiteral("127, 140, 141,1.0")},
        };
        QList<QPair<QString, QColor>> named;
        for (const auto &[name, text] : texts)
            named.append({name, rgba(text)});
        return named;
    }();
    return palette;
}

QColor CWColors::rgba(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return {};
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        channels[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || channels[i] < 0 || channels[i] > 255)
            return {};
    }
    bool ok = false;
    // QString::toDouble reads the C locale's decimal point whatever the process locale.
    const double alpha = parts[3].trimmed().toDouble(&ok);
    if (!ok || alpha < 0.0 || alpha > 1.0)
        return {};
    return QColor::fromRgbF(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f,
                            static_cast<float>(alpha));
}

quint32 CWColors::random(quint32 bound)
{
    return bound == 0 ? 0 : QRandomGenerator::global()->bounded(bound);
}

QColor CWColors::pickColor()
{
    const auto &palette = colors();
    const auto &[name, color] = palette.at(static_cast<qsizetype>(random(static_cast<quint32>(palette.size()))));
    MRX_LOG(LogFlagInfo, LogContextConsole, QStringLiteral("Picking %1").arg(name));
    return color;
}

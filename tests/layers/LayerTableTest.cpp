#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Lowest first. A file may include headers of its own layer and the layers before it.
const QStringList kLayers{"base",   "platform", "services", "engine/sip", "engine",
                          "signin", "assembly", "ui",       "stats",      "app"};

struct LibraryRule {
    const char *what;
    QRegularExpression header;
    QString onlyLayer;
};

// Outside libraries that only one layer may see.
const std::vector<LibraryRule> &libraryRules()
{
    static const std::vector<LibraryRule> rules{
        {"the SIP stack", QRegularExpression("^(linphone|belle-sip|mediastreamer2|ortp|bctoolbox)"), "engine/sip"},
        {"PulseAudio", QRegularExpression("^pulse/"), "platform"},
        {"D-Bus", QRegularExpression("^(QtDBus|QDBus)"), "platform"},
        {"the Secret Service", QRegularExpression("^qt6keychain/"), "platform"},
    };
    return rules;
}

// "engine/calls/CallManager.h" -> "engine"; "engine/sip/X.h" -> "engine/sip".
std::optional<QString> layerOf(const QString &path)
{
    if (path.startsWith("engine/sip/"))
        return QStringLiteral("engine/sip");
    for (const QString &layer : kLayers)
        if (path.startsWith(layer + '/'))
            return layer;
    return std::nullopt;
}

struct Include {
    QString header;
    bool quoted;
    int line;
};

QList<Include> includesOf(const QString &file)
{
    static const QRegularExpression include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    QList<Include> found;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return found;
    int line = 0;
    while (!source.atEnd()) {
        ++line;
        const auto match = include.match(QString::fromUtf8(source.readLine()));
        if (match.hasMatch())
            found.append({match.captured(2), match.captured(1) == "\"", line});
    }
    return found;
}

// Every source file of the program, by its path below the root ("src/engine/..." or "app/...").
QStringList programFiles()
{
    QStringList files;
    const QDir root(QStringLiteral(SOURCE_ROOT));
    for (const QString &folder : {QStringLiteral("src"), QStringLiteral("app")}) {
        QDirIterator it(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    return files;
}

std::optional<QString> layerOfFile(const QString &file)
{
    return file.startsWith("app/") ? std::optional<QString>("app") : layerOf(file.mid(4));
}

QStringList violationsIn(const QString &file)
{
    QStringList violations;
    const auto own = layerOfFile(file);
    if (!own)
        return {QStringLiteral("%1: in no layer").arg(file)};
    const QString path = QDir(QStringLiteral(SOURCE_ROOT)).filePath(file);
    for (const Include &include : includesOf(path)) {
        const QString where = QStringLiteral("%1:%2 includes %3").arg(file).arg(include.line).arg(include.header);
        for (const LibraryRule &rule : libraryRules())
            if (rule.header.match(include.header).hasMatch() && *own != rule.onlyLayer)
                violations << QStringLiteral("%1: %2 belongs to %3 only").arg(where, rule.what, rule.onlyLayer);
        if (!include.quoted)
            continue;
        const auto target = layerOf(include.header);
        if (target && kLayers.indexOf(*target) > kLayers.indexOf(*own))
            violations << QStringLiteral("%1: %2 is above %3").arg(where, *target, *own);
    }
    return violations;
}

TEST(LayerTable, EveryIncludeIsOfItsOwnOrALowerLayer)
{
    const QStringList files = programFiles();
    ASSERT_FALSE(files.isEmpty()) << SOURCE_ROOT;
    QStringList violations;
    for (const QString &file : files)
        violations << violationsIn(file);
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

// An engine/sip header that brings in the SIP stack, directly or through other engine/sip headers.
bool bringsInTheSipStack(const QString &header, QStringList &seen)
{
    if (seen.contains(header))
        return false;
    seen << header;
    const QString path = QDir(QStringLiteral(SOURCE_ROOT)).filePath("src/" + header);
    for (const Include &include : includesOf(path)) {
        if (libraryRules().front().header.match(include.header).hasMatch())
            return true;
        if (include.quoted && include.header.startsWith("engine/sip/") && bringsInTheSipStack(include.header, seen))
            return true;
    }
    return false;
}

TEST(LayerTable, SipLayerHeadersUsedAboveItKeepTheSipStackOut)
{
    QStringList violations;
    for (const QString &file : programFiles()) {
        if (layerOfFile(file) == QStringLiteral("engine/sip"))
            continue;
        for (const Include &include : includesOf(QDir(QStringLiteral(SOURCE_ROOT)).filePath(file))) {
            QStringList seen;
            if (include.quoted && include.header.startsWith("engine/sip/") && bringsInTheSipStack(include.header, seen))
                violations << QStringLiteral("%1:%2 includes %3, which includes the SIP stack")
                                  .arg(file)
                                  .arg(include.line)
                                  .arg(include.header);
        }
    }
    EXPECT_TRUE(violations.isEmpty()) << violations.join('\n').toStdString();
}

} // namespace

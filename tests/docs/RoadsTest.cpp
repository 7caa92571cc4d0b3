#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// docs/roads.md is kept true by the code it names:
// - a step is written `path/File.cpp:Function` (backticks included); the file must exist and
//   contain "Function(" as written, so `Class::method` is found where the method is defined;
// - in its "Glossary" section every name in backticks is one of ours: some header under src/ has
//   "class Name", "struct Name", "enum Name" or "namespace Name" followed by a base list or a body.
// A failure names the line of the map and what no longer holds, so the map is fixed with the code.

namespace {

const QString kRoot = QStringLiteral(SOURCE_ROOT);
const QString kMap = QStringLiteral("docs/roads.md");

struct Line {
    int number;
    QString text;
};

QList<Line> linesOf(const QString &relativePath)
{
    QList<Line> lines;
    QFile file(QDir(kRoot).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    int number = 0;
    while (!file.atEnd())
        lines.append({++number, QString::fromUtf8(file.readLine()).trimmed()});
    return lines;
}

QString contentsOf(const QString &absolutePath)
{
    QFile file(absolutePath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of one "## " section, heading excluded.
QList<Line> section(const QList<Line> &lines, const QString &heading)
{
    QList<Line> found;
    bool inside = false;
    for (const Line &line : lines) {
        if (line.text.startsWith(QLatin1String("## "))) {
            inside = line.text.mid(3).trimmed() == heading;
            continue;
        }
        if (inside)
            found.append(line);
    }
    return found;
}

QString where(const Line &line)
{
    return QStringLiteral("%1:%2: ").arg(kMap).arg(line.number);
}

TEST(RoadsTest, EveryStepNamesAFunctionThatItsFileDefines)
{
    static const QRegularExpression step(QStringLiteral(R"(`((?:src|app)/[^`:\s]+):([A-Za-z_~][A-Za-z0-9_:~]*)`)"));
    const QList<Line> lines = linesOf(kMap);
    ASSERT_FALSE(lines.isEmpty()) << "no " << kMap.toStdString() << " under " << kRoot.toStdString();
    int steps = 0;
    for (const Line &line : lines) {
        for (const QRegularExpressionMatch &match : step.globalMatch(line.text)) {
            ++steps;
            const QString path = match.captured(1);
            const QString function = match.captured(2);
            const QString file = QDir(kRoot).filePath(path);
            if (!QFile::exists(file)) {
                ADD_FAILURE() << where(line).toStdString() << "stale step " << match.captured(0).toStdString() << ": "
                              << path.toStdString() << " does not exist (moved or renamed?)";
                continue;
            }
            EXPECT_TRUE(contentsOf(file).contains(function + QLatin1Char('(')))
                << where(line).toStdString() << "stale step " << match.captured(0).toStdString() << ": "
                << path.toStdString() << " has no \"" << function.toStdString() << "(\" (moved or renamed?)";
        }
    }
    // A changed way of writing steps must not leave this test checking nothing.
    EXPECT_GE(steps, 30) << "steps found in " << kMap.toStdString();
}

TEST(RoadsTest, EveryGlossaryNameIsDeclaredInAHeaderUnderSrc)
{
    static const QRegularExpression name(QStringLiteral(R"(`([A-Za-z_][A-Za-z0-9_]*)`)"));
    QString headers;
    QDirIterator files(QDir(kRoot).filePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        headers += contentsOf(files.next());

    const QList<Line> glossary = section(linesOf(kMap), QStringLiteral("Glossary"));
    int names = 0;
    for (const Line &line : glossary) {
        for (const QRegularExpressionMatch &match : name.globalMatch(line.text)) {
            ++names;
            const QString className = match.captured(1);
            const QRegularExpression declaration(
                QStringLiteral(R"(\b(class|struct|enum|namespace) %1\b(\s+final)?\s*[:{])")
                    .arg(QRegularExpression::escape(className)));
            EXPECT_TRUE(headers.contains(declaration))
                << where(line).toStdString() << "glossary name `" << className.toStdString()
                << "` is declared by no header under src/ (renamed?)";
        }
    }
    EXPECT_GE(names, 10) << "names found in the Glossary section of " << kMap.toStdString();
}

TEST(RoadsTest, TheReadmeLinksTheMap)
{
    EXPECT_TRUE(contentsOf(QDir(kRoot).filePath(QStringLiteral("README.md"))).contains(kMap));
}

} // namespace

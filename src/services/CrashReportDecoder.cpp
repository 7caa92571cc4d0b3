#include "services/CrashReportDecoder.h"

#include "services/CrashReporter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstring>

namespace {

struct Module {
    quint64 start = 0;
    quint64 end = 0;
    quint64 loadBias = 0;
    QString path;
};

struct Report {
    int signalNumber = 0;
    quint64 address = 0;
    quint64 instruction = 0;
    qint64 pid = 0;
    QList<Module> modules;
    QList<quint64> frames;
    qsizetype modulesLeftOut = 0;
    qsizetype framesLeftOut = 0;
};

bool parseHex(const QString &text, quint64 *value)
{
    bool ok = false;
    *value = text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16) : 0;
    return ok;
}

bool parse(const QByteArray &raw, Report *report, QString *error)
{
    if (!raw.startsWith(CrashReporter::kReportHeader)) {
        *error = QStringLiteral("not a crash report");
        return false;
    }
    const QStringList lines = QString::fromUtf8(raw).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        const QString field = line.left(colon);
        const QString value = line.mid(colon + 2);
        bool ok = colon > 0;
        if (field == QLatin1String("signal")) {
            report->signalNumber = value.toInt(&ok);
        } else if (field == QLatin1String("address")) {
            ok = parseHex(value, &report->address);
        } else if (field == QLatin1String("pc")) {
            ok = parseHex(value, &report->instruction);
        } else if (field == QLatin1String("pid")) {
            report->pid = value.toLongLong(&ok);
        } else if (field == QLatin1String("module")) {
            const QStringList parts = value.split(QLatin1Char(' '));
            Module module;
            ok = parts.size() >= 4 && parseHex(parts[0], &module.start) && parseHex(parts[1], &module.end)
                && parseHex(parts[2], &module.loadBias);
            module.path = parts.mid(3).join(QLatin1Char(' '));
            if (report->modules.size() < CrashReportDecoder::kMaximumModules)
                report->modules << module;
            else
                ++report->modulesLeftOut;
        } else if (field == QLatin1String("frame")) {
            quint64 frame = 0;
            ok = parseHex(value, &frame);
            if (report->frames.size() < CrashReportDecoder::kMaximumFrames)
                report->frames << frame;
            else
                ++report->framesLeftOut;
        }
        if (!ok) {
            *error = QStringLiteral("unreadable line \"%1\"").arg(line.left(80));
            return false;
        }
    }
    if (report->signalNumber == 0) {
        *error = QStringLiteral("the report names no signal");
        return false;
    }
    // The frames before the faulting instruction are the handler's own.
    const qsizetype crashing = report->frames.indexOf(report->instruction);
    if (report->instruction != 0 && crashing > 0)
        report->frames.remove(0, crashing);
    return true;
}

const Module *moduleFor(const Report &report, quint64 address)
{
    for (const Module &module : report.modules)
        if (address >= module.start && address < module.end)
            return &module;
    return nullptr;
}

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

QString hex(quint64 value)
{
    return QStringLiteral("0x%1").arg(value, 16, 16, QLatin1Char('0'));
}

// Runs llvm-symbolizer once over every input line; one "function at file:line" (or the function
// alone when the place is unknown) per line, or nothing when the tool fails.
QStringList namesFromSymbolizer(const QByteArray &input)
{
    QProcess tool;
    tool.start(QStringLiteral("llvm-symbolizer"), {QStringLiteral("--no-inlines"), QStringLiteral("--demangle")});
    if (tool.waitForStarted(10000)) {
        tool.write(input);
        tool.closeWriteChannel();
    }
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) {
        tool.kill();
        tool.waitForFinished(1000);
        return {};
    }
    // Each answer is a block: the function, then "file:line:column", then an empty line.
    QStringList names;
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &block : output.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        const QStringList lines = block.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString function = lines.value(0, QStringLiteral("??"));
        const QString place = lines.value(1).section(QLatin1Char(':'), 0, -2);
        names << (place.isEmpty() || place.startsWith(QLatin1String("??")) ? function
                                                                           : function + QLatin1String(" at ") + place);
    }
    return names;
}

} // namespace

CrashReportDecoder::CrashReportDecoder()
    : CrashReportDecoder(&CrashReportDecoder::symbolizeWithLlvmSymbolizer)
{
}

CrashReportDecoder::CrashReportDecoder(Symbolizer symbolizer)
    : symbolizer_(std::move(symbolizer))
{
}

QString CrashReportDecoder::decode(const QByteArray &raw, QString *error) const
{
    Report report;
    if (!parse(raw, &report, error))
        return {};

    // A return address points after its call: look up the byte before it for every frame but the first.
    QList<const Module *> modules;
    QList<quint64> offsets;
    QList<CodeLocation> locations;
    for (qsizetype i = 0; i < report.frames.size(); ++i) {
        const quint64 lookup = i == 0 ? report.frames[i] : report.frames[i] - 1;
        modules << moduleFor(report, lookup);
        offsets << (modules.last() ? lookup - modules.last()->loadBias : 0);
        if (modules.last())
            locations << CodeLocation{modules.last()->path, offsets.last()};
    }
    const QStringList resolved = locations.isEmpty() ? QStringList() : symbolizer_(locations);
    qsizetype nextName = 0;

    QStringList text;
    text << QStringLiteral("Process: %1").arg(report.pid);
    text << QStringLiteral("Exception: %1 at address %2").arg(signalName(report.signalNumber), hex(report.address));
    text << QString() << QStringLiteral("Crashed thread:");
    for (qsizetype i = 0; i < report.frames.size(); ++i) {
        const Module *module = modules[i];
        const QString moduleName = module ? QFileInfo(module->path).fileName() : QStringLiteral("???");
        const QString where = module ? resolved.value(nextName++, QStringLiteral("??")) : QStringLiteral("??");
        text << QStringLiteral("%1 %2 %3")
                    .arg(i, -3)
                    .arg(QStringLiteral("%1+%2").arg(moduleName, hex(offsets[i])), -56)
                    .arg(where);
    }
    if (report.framesLeftOut > 0)
        text << QStringLiteral("(%1 more frames left out)").arg(report.framesLeftOut);
    text << QString() << QStringLiteral("Binary images:");
    for (const Module &module : report.modules)
        text << QStringLiteral("%1 - %2  %3").arg(hex(module.start), hex(module.end), module.path);
    if (report.modulesLeftOut > 0)
        text << QStringLiteral("(%1 more modules left out)").arg(report.modulesLeftOut);
    return text.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList CrashReportDecoder::symbolizeWithLlvmSymbolizer(const QList<CodeLocation> &locations)
{
    // One input line per location: "module" offset. A path the input format cannot quote is left unnamed.
    QByteArray input;
    QList<bool> asked;
    for (const CodeLocation &location : locations) {
        const bool quotable
            = !location.module.contains(QLatin1Char('"')) && !location.module.contains(QLatin1Char('\n'));
        asked << quotable;
        if (quotable)
            input += '"' + location.module.toUtf8() + "\" " + hex(location.offset).toLatin1() + '\n';
    }
    const QStringList names = input.isEmpty() ? QStringList() : namesFromSymbolizer(input);
    QStringList result;
    qsizetype next = 0;
    for (const bool wasAsked : asked)
        result << (wasAsked ? names.value(next++, QStringLiteral("??")) : QStringLiteral("??"));
    return result;
}

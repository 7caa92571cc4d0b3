#include "support/program/ShownWindows.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString xwininfo(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"), arguments);
    if (!tool.waitForFinished(15000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

int field(const QString &info, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).toInt();
}

} // namespace

QList<ShownWindow> shownTopLevelWindows()
{
    // "     0x400001 "Title": ("name" "Class")  200x100+0+0  +0+0", one line per child of the root.
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) (\\(has no name\\)|\"(.*)\"):"),
                                          QRegularExpression::MultilineOption);
    QList<ShownWindow> shown;
    auto children = child.globalMatch(xwininfo({QStringLiteral("-root"), QStringLiteral("-children")}));
    while (children.hasNext()) {
        const auto match = children.next();
        const QString info = xwininfo({QStringLiteral("-id"), match.captured(1)});
        if (!info.contains(QStringLiteral("Map State: IsViewable")))
            continue;
        ShownWindow window;
        window.id = match.captured(1).toULongLong(nullptr, 16);
        window.name = match.captured(3);
        window.geometry = QRect(field(info, QStringLiteral("Absolute upper-left X")),
                                field(info, QStringLiteral("Absolute upper-left Y")),
                                field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
        shown << window;
    }
    return shown;
}

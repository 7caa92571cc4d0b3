// Renders the licence text we wrote (HTML) into the PDF the licence window shows; run by the build.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render-licence <licence.html> <out.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    // A page not much wider than the licence window and a text size of its own, so the window shows
    // the text at a size that reads without making the page wider than itself.
    QFont text = document.defaultFont();
    text.setPointSize(10);
    document.setDefaultFont(text);
    document.setHtml(QString::fromUtf8(source.readAll()));
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageSize(QPageSize(QSizeF(140, 200), QPageSize::Millimeter, QStringLiteral("Licence")));
    writer.setTitle(QStringLiteral("Telvo Office licence agreement"));
    writer.setCreator(QStringLiteral("Telvo Office"));
    document.print(&writer);
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

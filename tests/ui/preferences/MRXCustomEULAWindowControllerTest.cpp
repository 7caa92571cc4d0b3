#include "ui/preferences/MRXCustomEULAWindowController.h"
#include "base/StringTable.h"
#include "support/LogCapture.h"
#include "ui/controls/ReadableText.h"
#include "ui/preferences/MRXEULAPdfVC.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The usual height of a line of text in a picture: the rows that hold dark pixels come in runs,
// one a line; the median run.
int usualLineHeight(const QImage &picture)
{
    QList<int> runs;
    int run = 0;
    for (int y = 0; y < picture.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < picture.width() && !dark; ++x)
            dark = qGray(picture.pixel(x, y)) < 128;
        if (dark) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    if (runs.isEmpty())
        return 0;
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

TEST(MRXCustomEULAWindowController, ShowsTheBuiltLicence)
{
    MRXCustomEULAWindowController window;
    EXPECT_EQ(window.windowTitle(), StringTable::text("end_user_license_agreement"));
    QPdfDocument *document = window.pdfViewController()->document();
    EXPECT_EQ(document->status(), QPdfDocument::Status::Ready);
    ASSERT_GE(document->pageCount(), 1);
    EXPECT_TRUE(document->getAllText(0).text().contains("licence agreement", Qt::CaseInsensitive));
}

TEST(MRXEULAPdfVC, AMissingListEntryOrFileLeavesTheViewEmpty)
{
    QTemporaryDir folder;
    const auto writeList = [&](const QByteArray &entry) {
        QFile list(QDir(folder.path()).filePath("eula.plist"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<plist version=\"1.0\"><dict>" + entry + "</dict></plist>");
    };
    struct Case {
        const char *name;
        QByteArray entry;
    };
    for (const Case &c : {Case{"no list", QByteArray()}, Case{"no entry", "<key>Other</key><string>x.pdf</string>"},
                          Case{"no such file", "<key>EulaContent</key><string>missing.pdf</string>"},
                          Case{"a path", "<key>EulaContent</key><string>../eula.plist</string>"}}) {
        QFile::remove(QDir(folder.path()).filePath("eula.plist"));
        if (!c.entry.isNull())
            writeList(c.entry);
        LogCapture log;
        MRXEULAPdfVC view(nullptr, folder.path() + "/");
        EXPECT_EQ(view.document()->pageCount(), 0) << c.name;
        EXPECT_FALSE(log.lines().isEmpty()) << c.name << ": a log line says why";
    }
}

// At the size it opens with and at its smallest, the licence's text is at least as large as the
// desktop's small font: its lines stand as high as a line of that font.
TEST(MRXCustomEULAWindowController, TheTextIsAtLeastTheDesktopsSmallFont)
{
    QFont least;
    least.setPixelSize(ReadableText::minimumPixelSize());
    QImage sample(800, 3 * least.pixelSize(), QImage::Format_RGB32);
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        painter.setFont(least);
        painter.setPen(Qt::black);
        painter.drawText(sample.rect(), Qt::AlignCenter, QStringLiteral("The program is licensed, not sold."));
    }
    const int leastLine = usualLineHeight(sample);
    ASSERT_GT(leastLine, 0);

    MRXCustomEULAWindowController window;
    window.show();
    for (const QSize size : {window.size(), window.minimumSizeHint()}) {
        window.resize(size);
        QPdfView *view = window.pdfViewController()->pdfView();
        // The pages are rendered apart from the window: waited for until the picture stays the same.
        int line = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const int shown = usualLineHeight(view->viewport()->grab().toImage());
            const bool settled = shown > 0 && shown == line;
            line = shown;
            return settled;
        }));
        EXPECT_GE(line, leastLine) << "at " << size.width() << " by " << size.height();
    }
}

} // namespace

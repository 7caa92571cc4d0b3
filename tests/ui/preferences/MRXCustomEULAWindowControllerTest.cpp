#include "ui/preferences/MRXCustomEULAWindowController.h"
#include "base/StringTable.h"
#include "support/LogCapture.h"
#include "ui/preferences/MRXEULAPdfVC.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

} // namespace

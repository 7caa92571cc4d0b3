/*
 * Installs the build with cmake into a temporary prefix and checks the files it places there. It
 * then runs the installed program with the build folder hidden and judges what it draws on the
 * screen. The second test starts a private sound server, the fake provisioning server, a mocked
 * system bus and the SIP proxy before the program. It signs in and answers through the
 * accessibility tree, then counts screen pixels near the chart's two line colours.
 */
#include "base/StringTable.h"
#include "support/FakeKazooServer.h"
#include "support/audio/PrivatePulseServer.h"
#include "support/dbusmock/SystemBusMock.h"
#include "support/peers/KamailioServer.h"
#include "support/program/AccessibleTree.h"
#include "support/program/ProgramProcess.h"
#include "support/program/ProvisionedUser.h"
#include "support/screenshots/Screenshot.h"
#include "support/sipcalls/LoopbackSipCore.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ProvisionedUser;

bool installInto(const QTemporaryDir &prefix, std::string *problem)
{
    QProcess install;
    // Installs only the "Unspecified" component of the build folder into the prefix.
    install.start("cmake", {"--install", BUILD_DIR, "--prefix", prefix.path(), "--component", "Unspecified"});
    // A timeout after 60 s or a non-zero exit counts as failure, and the error output is written
    // through problem, which must not be null.
    if (!install.waitForFinished(60000) || install.exitCode() != 0) {
        *problem = install.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QString text(const char *key)
{
    return StringTable::text(QLatin1String(key));
}

// How many pixels of that part of the screen are close to the colour.
int pixelsOfColour(const QRect &box, const QColor &colour)
{
    // Grabs the box from the whole screen (window 0), so anything drawn over the box is counted
    // too.
    const QImage image
        = QGuiApplication::primaryScreen()->grabWindow(0, box.x(), box.y(), box.width(), box.height()).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts when its channel differences add up to less than 40. For the colour
            // (239, 111, 43), the pixel (250, 110, 40) gives 11 + 1 + 3 = 15 and counts, while
            // (200, 111, 43) gives 39 + 0 + 0 = 39 and still counts.
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 40;
        }
    return count;
}

} // namespace

// The build's install step puts the program, its desktop entry (the handler of "telvooffice:"
// links) and its icon where a desktop finds them.
TEST(Install, ProgramDesktopEntryAndIcon)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    std::string problem;
    ASSERT_TRUE(installInto(prefix, &problem)) << problem;

    EXPECT_TRUE(QFile::exists(prefix.filePath("bin/telvo-office")));
    EXPECT_TRUE(QFile::exists(prefix.filePath("share/icons/hicolor/scalable/apps/telvo-office.svg")));
    QFile entry(prefix.filePath("share/applications/telvo-office.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The newlines on both sides make each key match a whole line of the entry, not part of a
    // longer one.
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/telvooffice;\n"));
    EXPECT_TRUE(text.contains("\nExec=telvo-office %u\n"));
    EXPECT_TRUE(text.contains("\nIcon=telvo-office\n"));
}

// The installed program, with the build folder hidden from it (an empty folder mounted over it in a
// mount namespace of its own), signs in against the fake Kazoo server and Kamailio, answers a call
// and draws the statistics window's chart through the chart host it finds in its own folders.
TEST(Install, TheInstalledProgramDrawsTheStatisticsChartWithoutTheBuildFolder)
{
    QTemporaryDir prefix;
    QTemporaryDir dataDir;
    ASSERT_TRUE(prefix.isValid() && dataDir.isValid());
    std::string problem;
    ASSERT_TRUE(installInto(prefix, &problem)) << problem;
    EXPECT_TRUE(QFile::exists(prefix.filePath(LIBRARY_DIR_FROM_PREFIX "/" CHART_PAGE_MODULE_FILE)));

    PrivatePulseServer pulse{PrivatePulseServer::twoEndDevices()};
    ASSERT_TRUE(pulse.start());
    FakeKazooServer server;
    ASSERT_TRUE(server.start(443));
    SystemBusMock systemBus;
    ASSERT_TRUE(systemBus.startForTheProgram());
    const QString peer = QStringLiteral("1002");
    KamailioServer kamailio{{{kSipUser, kSipPassword}, {peer, QStringLiteral("peerpw")}}, kRealm};
    ASSERT_TRUE(kamailio.start()) << kamailio.logText().toStdString();

    ProgramProcess program;
    program.showAccessibleTree();
    // unshare gives the program a mount namespace with private propagation. The shell mounts an
    // empty tmpfs over $0, the build folder, then replaces itself with the installed program, so
    // the mount never reaches the test's own namespace.
    program.setCommand({"unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                        "mount -t tmpfs tmpfs \"$0\" && exec \"$@\"", BUILD_DIR, prefix.filePath("bin/telvo-office")});
    ASSERT_TRUE(program.start(server, dataDir.path()));
    ASSERT_TRUE(program.waitForWindow()) << program.standardError().toStdString();
    AccessibleTree tree(program.processId());
    ASSERT_TRUE(tree.attach());
    // Waits until the window is active before typing, since the keystrokes of the sign-in go to
    // the focused window.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto window = tree.window();
        return window && window->isActive();
    }));
    ASSERT_TRUE(program.typeSignIn(tree, kEmail, kPassword, kAccountText));
    ASSERT_TRUE(tree.waitFor(kDisplayName)) << program.standardError().right(3000).toStdString();

    LoopbackSipCore far(peer, 5070, KamailioServer::kPort);
    ASSERT_TRUE(far.useSoundCard("Sine source at 440 Hz", "Far_Speaker"));
    far.registerAs(peer, QStringLiteral("peerpw"), kRealm);
    // Both the far end and our binding must be at the proxy before the INVITE, or the call could
    // not reach the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return far.isRegistered() && !kamailio.bindings(kSipUser).isEmpty(); }, 20000));
    const auto call = far.core()->invite(QStringLiteral("sip:%1@%2").arg(kSipUser, kRealm).toStdString());
    ASSERT_TRUE(call);
    // Both buttons are looked for only inside the named screen, so a button of the same name
    // elsewhere does not match.
    const auto answer = tree.waitForButton(text("answer_call"), text("incoming_call"));
    ASSERT_TRUE(answer && tree.press(*answer));
    const QString midCall = text("call_in_progress");
    const auto statistics = tree.waitForButton(text("call_statistics"), midCall);
    ASSERT_TRUE(statistics && tree.press(*statistics)) << program.standardError().right(3000).toStdString();

    const auto chart = tree.waitFor(text("stats_chart"));
    ASSERT_TRUE(chart);
    // The first sample, 2 s after the opening, puts a point on each of the two lines.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Both colours must cover more than 10 pixels within 15 s.
            return pixelsOfColour(chart->extents, QColor(239, 111, 43)) > 10
                && pixelsOfColour(chart->extents, QColor(142, 36, 132)) > 10;
        },
        15000))
        << program.standardError().right(3000).toStdString();
    // The startup line must name the chart host in the installed library folder, which shows it
    // was found there with the build folder hidden.
    EXPECT_TRUE(program.standardError().contains(QStringLiteral("Starting the chart host %1/telvo-office-chart-host")
                                                     .arg(prefix.filePath(LIBRARY_DIR_FROM_PREFIX))));
    QString statisticsWindow;
    ASSERT_TRUE(
        ProgramProcess::xdotool({"search", "--onlyvisible", "--name", text("stats_window_title")}, &statisticsWindow));
    // The last line of the search output is taken as the statistics window's id for the
    // screenshot.
    EXPECT_TRUE(saveWindowScreenshot(statisticsWindow.split('\n').last().toULongLong(),
                                     QStringLiteral("installed-program-statistics-window")));
}

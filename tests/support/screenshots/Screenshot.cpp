#include "support/screenshots/Screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

bool save(const QPixmap &shot, const QString &name)
{
    // A test run by another user than the build's saves into a folder of its own.
    QDir folder(qEnvironmentVariable("SOFTPHONE_SCREENSHOT_DIR", QStringLiteral(SCREENSHOT_DIR)));
    return folder.mkpath(QStringLiteral(".")) && !shot.isNull()
        && shot.save(folder.filePath(name + QStringLiteral(".png")));
}

} // namespace

bool saveScreenshot(QWidget *window, const QString &name)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    // From the screen, so the web view's GPU-less compositing is in the picture too.
    const QRect frame = window->frameGeometry();
    return save(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()), name);
}

bool saveWindowScreenshot(quint64 windowId, const QString &name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && save(screen->grabWindow(WId(windowId)), name);
}

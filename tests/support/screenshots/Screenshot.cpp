#include "support/screenshots/Screenshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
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

qint64 brightness(const QPixmap &shot)
{
    const QImage image = shot.toImage();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            sum += image.pixelColor(x, y).lightness();
    return sum;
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

bool saveBrightestWindowScreenshot(quint64 windowId, const QString &name, std::chrono::milliseconds period)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QPixmap brightest;
    qint64 most = -1;
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < period.count()) {
        const QPixmap shot = screen->grabWindow(WId(windowId));
        if (const qint64 light = brightness(shot); light > most) {
            most = light;
            brightest = shot;
        }
        QCoreApplication::processEvents();
    }
    return save(brightest, name);
}

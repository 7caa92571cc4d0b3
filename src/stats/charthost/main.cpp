// The chart host: shows the statistics window's chart page in a window of its own, which the
// program embeds, so the web engine runs in this process and not in the program's. It speaks
// with the program over its standard input and output only, one JSON line at a time.

#include "stats/charthost/ChartHostSession.h"
#include "stats/charts/ChartHostMessage.h"
#include "stats/webpage/WebChartPageFactory.h"

#include <QApplication>
#include <QPalette>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// Under AddressSanitizer (scripts/sanitize): the web engine deletes objects of its own at another size
// than it made them, inside libQt6WebEngineCore, a report the sanitizer cannot suppress by library.
// The check is off in this process only, where the engine runs (tests/sanitize/asan.supp).
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

int main(int argc, char *argv[])
{
    // The lines to the program get a descriptor of their own; anything a library prints to
    // standard output goes to the error output instead of into them.
    const int output = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    // Before any thread runs.
    if (!WebChartPageFactory::prepareEngineEnvironment()) {
        const QByteArray line
            = ChartHostMessage::failed(QStringLiteral("the web engine does not run as root with its sandbox on"))
                  .toLine();
        return ::write(output, line.constData(), static_cast<size_t>(line.size())) < 0 ? 2 : 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    WebChartPageFactory factory;
    factory.prepareEngine();
    std::unique_ptr<ChartPage> page = factory.createChartPage(nullptr);
    ChartHostSession session(*page, output);
    // Tests name another of the host's own resources here, one that does not load.
    if (const QString resource = qEnvironmentVariable("TELVO_CHART_HOST_RESOURCE"); !resource.isEmpty())
        page->view()->setProperty("url", QUrl(QStringLiteral("qrc:/") + resource));

    // A picture inside the program's window: no frame, no focus, clicks go through to the program.
    QWidget *view = page->view();
    view->setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput
                         | Qt::WindowDoesNotAcceptFocus);
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    view->setFocusPolicy(Qt::NoFocus);
    // The page is transparent; the statistics window behind it is white.
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    view->setAutoFillBackground(true);
    // Out of sight until the program has taken it in. Shown before it is named: the geometry the
    // showing applies must come before the program's own, or it would move the window back out of sight.
    view->move(-10000, -10000);
    view->show();
    session.announceWindow(static_cast<qint64>(view->winId()));
    return app.exec();
}

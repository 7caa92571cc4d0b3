#include "stats/webpage/WebChartPageFactory.h"

#include "stats/webpage/WebChartPage.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtGui/private/qopenglcontext_p.h>

#include <unistd.h>

namespace {

// The web engine draws through a GL context shared with Qt's. A program that links it has Qt
// make one at start-up (AA_ShareOpenGLContexts), which costs its memory from the start; this
// module makes it only when the first chart page is wanted. Without it the engine crashes.
void ensureSharedGLContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        qWarning("No GL context to share with the web engine: the chart page may not be drawn");
    qt_gl_set_global_share_context(context);
}

// The web engine ends the whole process when it starts as root with its sandbox on. The program
// never turns the sandbox off itself; as root without it turned off, it shows no chart instead.
bool engineWouldRefuseToStart()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

} // namespace

std::unique_ptr<ChartPage> WebChartPageFactory::createChartPage(QWidget *parent)
{
    if (engineWouldRefuseToStart()) {
        qWarning("The web engine does not run as root with its sandbox on: no chart page");
        return nullptr;
    }
    ensureSharedGLContext();
    return std::make_unique<WebChartPage>(profile(), parent);
}

QWebEngineProfile *WebChartPageFactory::profile()
{
    if (profile_)
        return profile_;
    profile_ = new QWebEngineProfile(this);
    profile_->setUrlRequestInterceptor(&interceptor_);
    QWebEngineSettings *settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    return profile_;
}

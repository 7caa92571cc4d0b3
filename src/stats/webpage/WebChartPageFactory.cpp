#include "stats/webpage/WebChartPageFactory.h"

#include "stats/webpage/WebChartPage.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtGui/private/qopenglcontext_p.h>

#include <malloc.h>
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

// With its sandbox turned off (as root), the engine can start each renderer itself instead of
// through a zygote process that would stay for the program's life: nothing of it is left once the
// last page is closed. With the sandbox on it needs the zygote.
void startRenderersWithoutZygote()
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox");
    if (sandboxOff && !flags.contains("--no-zygote"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-zygote").trimmed());
}

} // namespace

bool WebChartPageFactory::prepareEngineEnvironment()
{
    if (engineWouldRefuseToStart()) {
        qWarning("The web engine does not run as root with its sandbox on: no chart page");
        return false;
    }
    startRenderersWithoutZygote();
    return true;
}

bool WebChartPageFactory::prepareEngine()
{
    if (!prepareEngineEnvironment())
        return false;
    ensureSharedGLContext();
    profile();
    return true;
}

std::unique_ptr<ChartPage> WebChartPageFactory::createChartPage(QWidget *parent)
{
    auto page = std::make_unique<WebChartPage>(profile(), parent);
    ++livePages_;
    connect(page.get(), &QObject::destroyed, this, &WebChartPageFactory::pageGone);
    return page;
}

void WebChartPageFactory::pageGone()
{
    if (--livePages_ > 0 || !profile_)
        return;
    // The engine's renderer processes and memory belong to the profile: without a page they go
    // with it, once the page's own teardown has finished. What it frees stays in the heap unless
    // handed back to the system.
    connect(profile_, &QObject::destroyed, [] { malloc_trim(0); });
    profile_->deleteLater();
    profile_ = nullptr;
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

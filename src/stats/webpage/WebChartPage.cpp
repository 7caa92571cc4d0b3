#include "stats/webpage/WebChartPage.h"

#include <QDebug>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineView>

WebChartPage::WebChartPage(QWebEngineProfile *profile, QWidget *parent)
    : view_(new QWebEngineView(parent))
{
    page_ = new QWebEnginePage(profile, view_);
    page_->setBackgroundColor(Qt::transparent);
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            fail(QStringLiteral("did not load"));
        else if (loadHandler_)
            loadHandler_(true);
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int exitCode) {
                fail(QStringLiteral("lost its renderer process (exit code %1)").arg(exitCode));
            });
    page_->load(QUrl(QStringLiteral("qrc:/cw.html")));
}

WebChartPage::~WebChartPage()
{
    delete view_.data();
}

QWidget *WebChartPage::view() const
{
    return view_;
}

void WebChartPage::setLoadHandler(LoadHandler handler)
{
    loadHandler_ = std::move(handler);
}

void WebChartPage::fail(const QString &why)
{
    qWarning().noquote() << "The chart page" << why;
    if (loadHandler_)
        std::exchange(loadHandler_, {})(false);
}

void WebChartPage::runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done)
{
    // The name and the arguments travel as one JSON literal: nothing of theirs becomes script.
    const QByteArray call = QJsonDocument(QJsonArray{function, arguments}).toJson(QJsonDocument::Compact);
    page_->runJavaScript(QStringLiteral("cwCall.apply(null, %1)").arg(QString::fromUtf8(call)),
                         [done = std::move(done)](const QVariant &result) {
                             if (done)
                                 done(result);
                         });
}

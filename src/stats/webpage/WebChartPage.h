#pragma once

#include "stats/charts/ChartPage.h"
#include "stats/webpage/LocalOnlyRequestInterceptor.h"

#include <QObject>
#include <QPointer>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The chart page in a web view of its own, in a private profile that keeps nothing on disk.
class WebChartPage : public QObject, public ChartPage {
    Q_OBJECT
public:
    explicit WebChartPage(QWidget *parent);
    ~WebChartPage() override;

    QWidget *view() const override;
    void setLoadHandler(LoadHandler handler) override;
    void runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done) override;

private:
    LocalOnlyRequestInterceptor interceptor_;
    QWebEngineProfile *profile_;
    QPointer<QWebEngineView> view_;
    QWebEnginePage *page_;
    LoadHandler loadHandler_;
};

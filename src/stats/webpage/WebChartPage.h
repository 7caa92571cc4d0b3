#pragma once

#include "stats/charts/ChartPage.h"

#include <QObject>
#include <QPointer>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The chart page in a web view of its own.
class WebChartPage : public QObject, public ChartPage {
    Q_OBJECT
public:
    // The profile outlives the page.
    WebChartPage(QWebEngineProfile *profile, QWidget *parent);
    ~WebChartPage() override;

    QWidget *view() const override;
    void setLoadHandler(LoadHandler handler) override;
    void runFunction(const QString &function, const QJsonArray &arguments, ResultHandler done) override;

private:
    void fail(const QString &why);

    QPointer<QWebEngineView> view_;
    QWebEnginePage *page_;
    LoadHandler loadHandler_;
};

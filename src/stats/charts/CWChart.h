#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QString>

class ChartScriptBridge;

// One chart drawn by the chart page, known there by its name. It never draws: it hands
// its records to the page's functions as JSON.
class CWChart {
public:
    // The bridge is not owned; once it is gone, calls do nothing.
    CWChart(ChartScriptBridge *bridge, const QString &name, qint64 width, qint64 height);
    virtual ~CWChart() = default;

    const QString &name() const { return name_; }
    qint64 width() const { return width_; }
    qint64 height() const { return height_; }

    // Creates the chart on the page.
    virtual void addChart() { }
    void update();
    void removeChart();

protected:
    // Only the log line looks at the page's answer.
    void callJavaScriptMethod(const QString &function, const QJsonArray &arguments) const;

private:
    QPointer<ChartScriptBridge> bridge_;
    QString name_;
    qint64 width_;
    qint64 height_;
};

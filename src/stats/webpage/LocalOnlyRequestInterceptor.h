#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets the chart page reach only the program's own resources: any other request is blocked.
class LocalOnlyRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

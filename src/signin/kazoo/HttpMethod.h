#pragma once

#include <QByteArray>

enum class HttpMethod { GET, PUT, POST };

inline QByteArray httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::PUT:
        return QByteArrayLiteral("PUT");
    case HttpMethod::POST:
        return QByteArrayLiteral("POST");
    case HttpMethod::GET:
        break;
    }
    return QByteArrayLiteral("GET");
}

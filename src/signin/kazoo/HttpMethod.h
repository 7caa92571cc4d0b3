#pragma once

#include <QByteArray>

enum class HttpMethod { GET, PUT };

inline QByteArray httpMethodName(HttpMethod method)
{
    return method == HttpMethod::PUT ? QByteArrayLiteral("PUT") : QByteArrayLiteral("GET");
}

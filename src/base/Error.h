#pragma once

#include <QString>
#include <QVariantMap>

// A failure carried as a value: where it comes from, its code and a text.
struct Error {
    QString domain;
    qint64 code = 0;
    QString description;
    QVariantMap userInfo;

    bool operator==(const Error &other) const = default;
};

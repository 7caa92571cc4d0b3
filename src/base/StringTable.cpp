#include "base/StringTable.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace {

QHash<QString, QString> load()
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/strings/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("String table missing from the resources");
        return table;
    }
    const auto object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> strings = load();
    return strings;
}

} // namespace

namespace StringTable {

QString text(const QString &key)
{
    return table().value(key, key);
}

bool contains(const QString &key)
{
    return table().contains(key);
}

} // namespace StringTable

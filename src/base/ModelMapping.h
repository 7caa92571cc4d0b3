#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The rules every response model maps by: an absent key keeps the field; a present key
// of another JSON type (null included) empties it; an array field keeps its value for a non-array.
namespace ModelMapping {

inline void map(const QJsonObject &json, const QString &key, std::optional<QString> &field)
{
    if (!json.contains(key))
        return;
    const QJsonValue value = json.value(key);
    field = value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

template <typename Model> void map(const QJsonObject &json, const QString &key, std::optional<Model> &field)
{
    if (!json.contains(key))
        return;
    const QJsonValue value = json.value(key);
    field = value.isObject() ? std::optional<Model>(Model::from(value.toObject())) : std::nullopt;
}

inline void map(const QJsonObject &json, const QString &key, QJsonArray &field)
{
    const QJsonValue value = json.value(key);
    if (value.isArray())
        field = value.toArray();
}

// A model made from a JSON object, every field at its first value before mapping.
template <typename Model> Model mapped(const QJsonObject &json)
{
    Model model;
    model.mapping(json);
    return model;
}

} // namespace ModelMapping

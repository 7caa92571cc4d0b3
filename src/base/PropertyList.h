#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// XML property lists of one dictionary whose values are strings or dates, the format of the
// program's small record files. Values of other types are read as invalid QVariants, so a
// reader that wants a string or a date finds neither.
namespace PropertyList {

QByteArray serialize(const QVariantMap &dictionary);
// Nothing when the text is not a property list holding one dictionary.
std::optional<QVariantMap> parse(const QByteArray &text);

} // namespace PropertyList

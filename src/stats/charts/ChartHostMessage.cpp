#include "stats/charts/ChartHostMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const QString kType = QStringLiteral("type");
const QString kId = QStringLiteral("id");
const QString kFunction = QStringLiteral("function");
const QString kArguments = QStringLiteral("arguments");
const QString kValue = QStringLiteral("value");
const QString kWindow = QStringLiteral("window");
const QString kReason = QStringLiteral("reason");

const QString kCall = QStringLiteral("call");
const QString kResult = QStringLiteral("result");
const QString kLoaded = QStringLiteral("loaded");
const QString kFailed = QStringLiteral("failed");

// Ids travel as JSON numbers: whole, not negative, and exact in a double.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > 9007199254740992.0 || std::floor(number) != number)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

ChartHostMessage ChartHostMessage::call(qint64 id, const QString &function, const QJsonArray &arguments)
{
    ChartHostMessage message;
    message.kind = Kind::Call;
    message.id = id;
    message.function = function;
    message.arguments = arguments;
    return message;
}

ChartHostMessage ChartHostMessage::result(qint64 id, const QJsonValue &value)
{
    ChartHostMessage message;
    message.kind = Kind::Result;
    message.id = id;
    message.value = value;
    return message;
}

ChartHostMessage ChartHostMessage::window(qint64 windowId)
{
    ChartHostMessage message;
    message.kind = Kind::Window;
    message.id = windowId;
    return message;
}

ChartHostMessage ChartHostMessage::loaded()
{
    return {};
}

ChartHostMessage ChartHostMessage::failed(const QString &reason)
{
    ChartHostMessage message;
    message.kind = Kind::Failed;
    message.reason = reason;
    return message;
}

QByteArray ChartHostMessage::toLine() const
{
    QJsonObject object;
    switch (kind) {
    case Kind::Call:
        object = {{kType, kCall}, {kId, id}, {kFunction, function}, {kArguments, arguments}};
        break;
    case Kind::Result:
        object = {{kType, kResult}, {kId, id}, {kValue, value}};
        break;
    case Kind::Window:
        object = {{kType, kWindow}, {kWindow, id}};
        break;
    case Kind::Loaded:
        object = {{kType, kLoaded}};
        break;
    case Kind::Failed:
        object = {{kType, kFailed}, {kReason, reason}};
        break;
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<ChartHostMessage> ChartHostMessage::fromLine(const QByteArray &line, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON: %1").arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QString type = object.value(kType).toString();
    if (type == kCall) {
        const std::optional<qint64> id = wholeNumber(object.value(kId));
        const QJsonValue function = object.value(kFunction);
        const QJsonValue arguments = object.value(kArguments);
        if (!id || !function.isString() || function.toString().isEmpty() || !arguments.isArray()) {
            error = QStringLiteral("a call needs an id, a function name and an array of arguments");
            return std::nullopt;
        }
        return call(*id, function.toString(), arguments.toArray());
    }
    if (type == kResult) {
        const std::optional<qint64> id = wholeNumber(object.value(kId));
        if (!id || !object.contains(kValue)) {
            error = QStringLiteral("a result needs the id of its call and a value");
            return std::nullopt;
        }
        return result(*id, object.value(kValue));
    }
    if (type == kWindow) {
        const std::optional<qint64> windowId = wholeNumber(object.value(kWindow));
        if (!windowId || *windowId == 0) {
            error = QStringLiteral("a window needs its id");
            return std::nullopt;
        }
        return window(*windowId);
    }
    if (type == kLoaded)
        return loaded();
    if (type == kFailed)
        return failed(object.value(kReason).toString());
    error = QStringLiteral("unknown type \"%1\"").arg(type);
    return std::nullopt;
}

#include "signin/kazoo/LogRedaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

bool isSecretName(const QString &name)
{
    return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("credentials"), Qt::CaseInsensitive) == 0
        || name.contains(QLatin1String("token"), Qt::CaseInsensitive);
}

QJsonValue redacted(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray())
            out.append(redacted(element));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), isSecretName(it.key()) ? QJsonValue(kRedacted) : redacted(it.value()));
    return out;
}

} // namespace

namespace LogRedaction {

QString url(const QString &url)
{
    static const QRegularExpression token(QStringLiteral("([?&][^=&#]*token=)[^&#]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out = url;
    return out.replace(token, QStringLiteral("\\1") + kRedacted);
}

QString json(const QJsonValue &value)
{
    const QJsonValue clean = redacted(value);
    if (clean.isObject())
        return QString::fromUtf8(QJsonDocument(clean.toObject()).toJson(QJsonDocument::Compact));
    if (clean.isArray())
        return QString::fromUtf8(QJsonDocument(clean.toArray()).toJson(QJsonDocument::Compact));
    return clean.toVariant().toString();
}

} // namespace LogRedaction

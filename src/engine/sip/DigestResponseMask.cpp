#include "engine/sip/DigestResponseMask.h"

#include <QRegularExpression>

namespace {

bool isContinuation(QStringView line)
{
    return line.startsWith(u' ') || line.startsWith(u'\t');
}

} // namespace

namespace DigestResponseMask {

QString masked(const QString &text)
{
    if (!text.contains(QLatin1String("response"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression header(QStringLiteral(R"((?:^|\s)(?:proxy-)?authorization[ \t]*:)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression response(QStringLiteral(R"(\b(response[ \t]*=[ \t]*)(?:"[^"]*"?|[^\s,]*))"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString replacement = QStringLiteral("\\1\"%1\"").arg(kMask);
    QStringList lines = text.split(u'\n');
    bool inAuthorization = false;
    for (QString &line : lines) {
        qsizetype from = 0;
        if (const QRegularExpressionMatch start = header.match(line); start.hasMatch()) {
            inAuthorization = true;
            from = start.capturedEnd();
        } else if (!inAuthorization || !isContinuation(line)) {
            inAuthorization = false;
            continue;
        }
        line = line.left(from) + line.mid(from).replace(response, replacement);
    }
    return lines.join(u'\n');
}

} // namespace DigestResponseMask

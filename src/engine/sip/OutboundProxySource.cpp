#include "engine/sip/OutboundProxySource.h"

#include <QRegularExpression>

// The patched stack's own call (third_party/belle-sip); it has no header of its own.
extern "C" void belle_sip_take_new_calls_only_from(int listening_port, const char *host, int port);

OutboundProxySource::OutboundProxySource(const QString &host, int port)
    : host_(host)
    , port_(QString::number(port))
{
}

bool OutboundProxySource::sentBy(const QString &topmostVia) const
{
    static const QRegularExpression sentByPort(
        QStringLiteral("^SIP/2\\.0/\\S+\\s+(?:\\[[^\\]]*\\]|[^:;\\s]+)(?::(\\d+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression received(QStringLiteral(";\\s*received=([^;,\\s]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rport(QStringLiteral(";\\s*rport=(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (host_.isEmpty())
        return false;
    const auto sentByMatch = sentByPort.match(topmostVia);
    const auto receivedMatch = received.match(topmostVia);
    if (!sentByMatch.hasMatch() || !receivedMatch.hasMatch())
        return false;
    const auto rportMatch = rport.match(topmostVia);
    const QString port = rportMatch.hasMatch() ? rportMatch.captured(1) : sentByMatch.captured(1);
    return receivedMatch.captured(1) == host_ && port == port_;
}

void OutboundProxySource::takeNewCallsOnlyFromHere(int listeningPort) const
{
    belle_sip_take_new_calls_only_from(listeningPort, host_.toUtf8().constData(), port_.toInt());
}

#pragma once

#include "engine/sip/SipTransport.h"

#include <QString>

// Tells whether a received request's last hop was the outbound proxy, by its topmost Via. The SIP
// stack stamps that Via with the true source ("received" always, "rport" when the sender asks for
// it), so no sender passes for the proxy by what it writes itself.
class OutboundProxySource {
public:
    // The proxy's numeric address and port; an empty host matches nothing.
    explicit OutboundProxySource(const QString &host = {}, int port = SipTransport::kOutboundProxyPort);

    bool sentBy(const QString &topmostVia) const;
    // Has the SIP stack refuse every new call on that listening port that does not come from here, before
    // a call exists for it: nothing rings or answers provisionally for another sender.
    void takeNewCallsOnlyFromHere(int listeningPort) const;

private:
    QString host_;
    QString port_;
};

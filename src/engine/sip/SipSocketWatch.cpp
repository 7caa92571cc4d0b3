#include "engine/sip/SipSocketWatch.h"

#include <QDir>
#include <QSocketNotifier>

#include <algorithm>
#include <optional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

struct SocketAddress {
    QHostAddress address;
    quint16 port = 0;
};

std::optional<SocketAddress> addressOf(int fd, bool peer)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto *address = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? getpeername(fd, address, &length) : getsockname(fd, address, &length)) != 0)
        return std::nullopt;
    if (address->sa_family != AF_INET && address->sa_family != AF_INET6)
        return std::nullopt;
    QHostAddress host(address);
    bool isV4 = false;
    const quint32 v4 = host.toIPv4Address(&isV4);
    if (isV4)
        host = QHostAddress(v4);
    const in_port_t port = address->sa_family == AF_INET ? reinterpret_cast<const sockaddr_in *>(address)->sin_port
                                                         : reinterpret_cast<const sockaddr_in6 *>(address)->sin6_port;
    return SocketAddress{host, ntohs(port)};
}

} // namespace

SipSocketWatch::SipSocketWatch(QObject *parent)
    : QObject(parent)
{
}

SipSocketWatch::~SipSocketWatch() = default;

void SipSocketWatch::setAddresses(quint16 localPort, const QList<Peer> &servers)
{
    localPort_ = localPort;
    servers_ = servers;
}

bool SipSocketWatch::isSipSocket(int fd) const
{
    struct stat status { };
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    const auto local = addressOf(fd, false);
    if (!local)
        return false;
    if (localPort_ != 0 && local->port == localPort_)
        return true;
    const auto remote = addressOf(fd, true);
    return remote && std::any_of(servers_.begin(), servers_.end(), [&](const Peer &server) {
               return server.port == remote->port
                   && server.address.isEqual(remote->address, QHostAddress::TolerantConversion);
           });
}

void SipSocketWatch::rescan()
{
    std::map<int, std::unique_ptr<QSocketNotifier>> found;
    const QStringList entries
        = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const int fd = entry.toInt(&isNumber);
        if (!isNumber || !isSipSocket(fd))
            continue;
        auto kept = notifiers_.find(fd);
        if (kept != notifiers_.end()) {
            found.emplace(fd, std::move(kept->second));
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        notifier->setEnabled(enabled_);
        connect(notifier.get(), &QSocketNotifier::activated, this, &SipSocketWatch::readable);
        found.emplace(fd, std::move(notifier));
    }
    notifiers_ = std::move(found);
}

void SipSocketWatch::setEnabled(bool enabled)
{
    enabled_ = enabled;
    for (auto &[fd, notifier] : notifiers_)
        notifier->setEnabled(enabled);
}

void SipSocketWatch::clear()
{
    notifiers_.clear();
    servers_.clear();
    localPort_ = 0;
}

QList<int> SipSocketWatch::watchedSockets() const
{
    QList<int> sockets;
    for (const auto &[fd, notifier] : notifiers_)
        sockets.append(fd);
    return sockets;
}

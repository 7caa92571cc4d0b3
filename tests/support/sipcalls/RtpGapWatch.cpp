#include "support/sipcalls/RtpGapWatch.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace {

// Version 2 and a payload type of an audio stream (RTCP's 200 to 204 left out).
bool isRtp(const unsigned char *payload, size_t size)
{
    if (size < 12 || (payload[0] >> 6) != 2)
        return false;
    return payload[1] < 192 || payload[1] > 223;
}

} // namespace

RtpGapWatch::~RtpGapWatch()
{
    stop();
}

bool RtpGapWatch::start()
{
    socket_ = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_IP));
    if (socket_ < 0)
        return false;
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_IP);
    address.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    const int on = 1;
    const timeval wake{0, 100000};
    if (::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::setsockopt(socket_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0
        || ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake) != 0) {
        ::close(socket_);
        socket_ = -1;
        return false;
    }
    running_ = true;
    thread_ = std::thread([this] { capture(); });
    return true;
}

void RtpGapWatch::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

QHash<int, double> RtpGapWatch::longestGapsMs() const
{
    std::lock_guard lock(mutex_);
    return longestGapMs_;
}

int RtpGapWatch::packets() const
{
    std::lock_guard lock(mutex_);
    return packets_;
}

void RtpGapWatch::capture()
{
    unsigned char packet[2048];
    char control[CMSG_SPACE(sizeof(timespec))];
    while (running_) {
        sockaddr_ll from{};
        iovec buffer{packet, sizeof packet};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(socket_, &message, 0);
        // Loopback shows each packet leaving and arriving: count it once, on arrival.
        if (size < static_cast<ssize_t>(sizeof(iphdr)) || from.sll_pkttype != PACKET_HOST)
            continue;
        const auto *ip = reinterpret_cast<const iphdr *>(packet);
        const size_t headerSize = ip->ihl * 4u;
        if (ip->protocol != IPPROTO_UDP || static_cast<size_t>(size) < headerSize + sizeof(udphdr))
            continue;
        const auto *udp = reinterpret_cast<const udphdr *>(packet + headerSize);
        const unsigned char *payload = packet + headerSize + sizeof(udphdr);
        if (!isRtp(payload, static_cast<size_t>(size) - headerSize - sizeof(udphdr)))
            continue;
        timespec arrival{};
        for (cmsghdr *part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part))
            if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SO_TIMESTAMPNS)
                std::copy_n(reinterpret_cast<const char *>(CMSG_DATA(part)), sizeof arrival,
                            reinterpret_cast<char *>(&arrival));
        const double arrivalMs = static_cast<double>(arrival.tv_sec) * 1e3 + static_cast<double>(arrival.tv_nsec) / 1e6;
        const int port = ntohs(udp->dest);
        std::lock_guard lock(mutex_);
        ++packets_;
        if (lastArrivalMs_.contains(port))
            longestGapMs_[port] = std::max(longestGapMs_.value(port), arrivalMs - lastArrivalMs_.value(port));
        lastArrivalMs_[port] = arrivalMs;
    }
}

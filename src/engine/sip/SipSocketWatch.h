#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <map>
#include <memory>

class QSocketNotifier;

// Watches the sockets that carry the core's SIP traffic, so that a request arriving while the
// core sleeps at its idle pace is read at once. The library does not hand its sockets out: they
// are found among this process's open sockets by address, those bound to the local SIP port
// and those connected to one of the SIP servers.
class SipSocketWatch : public QObject {
    Q_OBJECT
public:
    struct Peer {
        QHostAddress address;
        quint16 port = 0;
    };

    explicit SipSocketWatch(QObject *parent = nullptr);
    ~SipSocketWatch() override;

    void setAddresses(quint16 localPort, const QList<Peer> &servers);
    // Looks for the sockets again; they change when a connection opens or closes.
    void rescan();
    void setEnabled(bool enabled);
    void clear();

    QList<int> watchedSockets() const;

signals:
    void readable();

private:
    bool isSipSocket(int fd) const;

    quint16 localPort_ = 0;
    QList<Peer> servers_;
    bool enabled_ = true;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
};

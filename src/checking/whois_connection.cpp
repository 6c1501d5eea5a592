#include "checking/whois_connection.h"

#include <QHostInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError(int error)
{
    switch (error) {
    case ECONNRESET: return u"соединение сброшено"_s;
    case ECONNREFUSED: return u"в соединении отказано"_s;
    case ETIMEDOUT: return u"сервер не ответил"_s;
    case ENETUNREACH:
    case EHOSTUNREACH: return u"сервер недоступен"_s;
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

WhoisConnection::WhoisConnection(QObject *parent)
    : QObject(parent)
{
}

WhoisConnection::~WhoisConnection()
{
    abort();
}

void WhoisConnection::start(const QString &host, quint16 port, const QByteArray &query, qsizetype cap)
{
    abort();
    m_port = port;
    m_query = query;
    m_cap = cap;
    m_reply.clear();
    m_lastError.clear();
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        resolved({literal}, {});
        return;
    }
    m_lookup = QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
        m_lookup = -1;
        resolved(info.addresses(), info.error() == QHostInfo::NoError ? QString() : info.errorString());
    });
}

void WhoisConnection::abort()
{
    if (m_lookup >= 0) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
    }
    closeSocket();
    m_addresses.clear();
}

void WhoisConnection::resolved(const QList<QHostAddress> &addresses, const QString &error)
{
    m_addresses = addresses;
    if (m_addresses.isEmpty()) {
        end(Ending::Broken, error.isEmpty() ? u"адрес сервера не найден"_s : error);
        return;
    }
    connectNext();
}

void WhoisConnection::connectNext()
{
    closeSocket();
    while (!m_addresses.isEmpty()) {
        const QHostAddress address = m_addresses.takeFirst();
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto *in = reinterpret_cast<sockaddr_in *>(&storage);
            in->sin_family = AF_INET;
            in->sin_port = htons(m_port);
            in->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof(sockaddr_in);
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(m_port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, bytes.c, 16);
            length = sizeof(sockaddr_in6);
        } else {
            continue;
        }
        m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0) {
            m_lastError = systemError(errno);
            continue;
        }
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 && errno != EINPROGRESS) {
            m_lastError = systemError(errno);
            closeSocket();
            continue;
        }
        m_sent = 0;
        m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &WhoisConnection::writable);
        return;
    }
    end(Ending::Broken, m_lastError.isEmpty() ? u"сервер недоступен"_s : m_lastError);
}

void WhoisConnection::writable()
{
    if (m_sent == 0) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            m_lastError = systemError(error);
            connectNext(); // the next address, if any
            return;
        }
        if (!m_readNotifier) {
            m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
            connect(m_readNotifier, &QSocketNotifier::activated, this, &WhoisConnection::readable);
        }
    }
    while (m_sent < m_query.size()) {
        const ssize_t n = ::send(m_fd, m_query.constData() + m_sent, size_t(m_query.size() - m_sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            end(Ending::Broken, systemError(errno));
            return;
        }
        m_sent += n;
    }
    m_writeNotifier->setEnabled(false);
}

void WhoisConnection::readable()
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (m_reply.size() + n > m_cap) {
                // Past what is read: there may be more, but it is not kept.
                m_reply.append(buffer, m_cap - m_reply.size());
                end(Ending::PastCap, {});
                return;
            }
            m_reply.append(buffer, n);
            continue;
        }
        if (n == 0) {
            end(Ending::Closed, {});
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return;
        end(Ending::Broken, systemError(errno));
        return;
    }
}

void WhoisConnection::end(Ending ending, const QString &why)
{
    closeSocket();
    const QByteArray reply = m_reply;
    m_reply.clear();
    emit finished(reply, ending, why);
}

void WhoisConnection::closeSocket()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

#include "moc_whois_connection.cpp"

#include "checking/registry_source.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

RegistrySource::RegistrySource(Info info, QObject *parent)
    : QObject(parent)
    , m_info(std::move(info))
{
}

RdapSource::RdapSource(Info info, QObject *parent)
    : RegistrySource(std::move(info), parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

RegistryAnswer RdapSource::judge(int status, const QByteArray &body, const QString &name, int retryAfterSeconds)
{
    if (status == 404)
        return {RegistryAnswer::NotRegistered, -1, u"RDAP 404"_s};
    if (status == 429)
        return {RegistryAnswer::Pause, retryAfterSeconds, u"RDAP 429"_s};
    if (status != 200)
        return {RegistryAnswer::NoAnswer, -1, status ? u"RDAP %1"_s.arg(status) : u"RDAP: нет ответа"_s};
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError)
        return {RegistryAnswer::NoAnswer, -1, u"RDAP: ответ не разобран"_s};
    const QString ldh = object.value(u"ldhName"_s).toString();
    const QString ace = QString::fromLatin1(QUrl::toAce(name));
    if (object.value(u"objectClassName"_s).toString() != u"domain"_s || ldh.isEmpty()
        || ldh.compare(ace.isEmpty() ? name : ace, Qt::CaseInsensitive) != 0)
        return {RegistryAnswer::NoAnswer, -1, u"RDAP: ответ о другом имени"_s};
    return {RegistryAnswer::Registered, -1, u"RDAP 200"_s};
}

void RdapSource::ask(const QString &name)
{
    const QString ace = QString::fromLatin1(QUrl::toAce(name));
    QNetworkRequest request(QUrl(info().address + u"domain/"_s + (ace.isEmpty() ? name : ace)));
    request.setRawHeader("Accept", "application/rdap+json");
    request.setTransferTimeout(deadline());
    QNetworkReply *reply = m_network->get(request);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(this->deadline());
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        reply->deleteLater();
        const QByteArray body = reply->read(4 * 1024 * 1024);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool ok = false;
        const int retry = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
        // A body cut short is no answer, whatever its status said.
        const bool broken = reply->error() != QNetworkReply::NoError && status < 400;
        emit answered(name, broken ? RegistryAnswer{RegistryAnswer::NoAnswer, -1, reply->errorString()}
                                   : judge(status, body, name, ok ? retry : -1));
    });
}

WhoisSource::WhoisSource(Info info, QString host, quint16 port, QObject *parent)
    : RegistrySource(std::move(info), parent)
    , m_host(std::move(host))
    , m_port(port)
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        finish({RegistryAnswer::NoAnswer, -1, u"WHOIS: превышено время ожидания"_s});
    });
}

RegistryAnswer WhoisSource::judge(const QByteArray &reply, bool whole, const QString &name)
{
    const QString text = QString::fromUtf8(reply);
    if (text.contains(u"You are not allowed to connect"_s, Qt::CaseInsensitive))
        return {RegistryAnswer::OutOfService, -1, u"WHOIS: подключение с этого адреса запрещено"_s};
    if (text.contains(u"You have exceeded allowed connection rate"_s, Qt::CaseInsensitive))
        return {RegistryAnswer::Pause, -1, u"WHOIS: превышена частота запросов"_s};
    if (!whole)
        return {RegistryAnswer::NoAnswer, -1, u"WHOIS: ответ оборвался"_s};
    if (text.contains(u"No entries found"_s, Qt::CaseInsensitive))
        return {RegistryAnswer::NotRegistered, -1, u"WHOIS: No entries found"_s};
    const QString ace = QString::fromLatin1(QUrl::toAce(name));
    const QString wanted = ace.isEmpty() ? name : ace;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (!line.startsWith(u"domain:"_s, Qt::CaseInsensitive))
            continue;
        if (line.sliced(7).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return {RegistryAnswer::Registered, -1, u"WHOIS: domain"_s};
    }
    return {RegistryAnswer::NoAnswer, -1, u"WHOIS: ответ не разобран"_s};
}

void WhoisSource::ask(const QString &name)
{
    m_name = name;
    m_reply.clear();
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, socket, [socket, name] {
        const QString ace = QString::fromLatin1(QUrl::toAce(name));
        socket->write((ace.isEmpty() ? name : ace).toUtf8() + "\r\n");
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_reply.append(socket->read(kMaxReply + 1 - m_reply.size()));
        if (m_reply.size() > kMaxReply)
            finish(judge(m_reply.left(kMaxReply), false, m_name));
    });
    // The reply is whole only when the server closes after it.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_reply.append(socket->readAll().left(kMaxReply + 1 - m_reply.size()));
        finish(judge(m_reply, m_reply.size() <= kMaxReply, m_name));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != m_socket || error == QAbstractSocket::RemoteHostClosedError)
            return;
        finish({RegistryAnswer::NoAnswer, -1, u"WHOIS: %1"_s.arg(socket->errorString())});
    });
    m_deadline->start(deadline());
    socket->connectToHost(m_host, m_port);
}

void WhoisSource::finish(const RegistryAnswer &answer)
{
    m_deadline->stop();
    if (QTcpSocket *socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    emit answered(m_name, answer);
}

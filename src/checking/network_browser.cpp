#include "checking/network_browser.h"

#include "checking/classification.h"
#include "checking/page_reading.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString reasonFor(QNetworkReply::NetworkError error, const QString &detail)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return u"соединение отклонено"_s;
    case QNetworkReply::RemoteHostClosedError: return u"обрыв соединения"_s;
    case QNetworkReply::HostNotFoundError: return u"сервер не найден"_s;
    case QNetworkReply::TimeoutError: return u"превышено время ожидания"_s;
    case QNetworkReply::SslHandshakeFailedError: return u"ошибка защищённого соединения"_s;
    case QNetworkReply::TooManyRedirectsError: return u"слишком много перенаправлений"_s;
    case QNetworkReply::InsecureRedirectError: return u"перенаправление на незащищённый адрес"_s;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return u"недопустимый адрес"_s;
    default: return u"ошибка сети: %1"_s.arg(detail);
    }
}

// The seconds of a Retry-After header, -1 when there is none or it is a date.
} // namespace

int retryAfterSeconds(const QNetworkReply *reply)
{
    bool ok = false;
    const int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

NetworkBrowser::NetworkBrowser(QObject *parent)
    : Browser(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    // Redirects are followed here, one by one, so each can be checked.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            broken(u"превышено время ожидания"_s);
    });
}

NetworkBrowser::~NetworkBrowser()
{
    abandon();
}

QString NetworkBrowser::unreachablePage(const QString &reason)
{
    return u"<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>"_s.arg(
        Classification::unreachableMarker(), reason.toHtmlEscaped());
}

quint64 NetworkBrowser::navigate(const QString &address)
{
    // A new address starts a new history branch, as in any browser.
    while (m_history.size() > m_position + 1)
        m_history.removeLast();
    m_history.append(address);
    m_position = int(m_history.size()) - 1;
    load(address);
    return m_loading.id;
}

void NetworkBrowser::goBack()
{
    if (m_position > 0)
        load(m_history.at(--m_position));
}

void NetworkBrowser::goForward()
{
    if (m_position + 1 < m_history.size())
        load(m_history.at(++m_position));
}

void NetworkBrowser::reload()
{
    if (m_position >= 0)
        load(m_history.at(m_position));
}

void NetworkBrowser::abandon()
{
    m_deadline->stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkBrowser::load(const QString &address)
{
    abandon();
    m_loading = {};
    m_loading.id = ++m_lastId;
    m_loading.address = address;
    m_redirects = 0;
    emit statusTextChange(u"Открывается страница %1"_s.arg(address));
    m_asked = QUrl(address, QUrl::TolerantMode);
    const QString scheme = m_asked.scheme().toLower();
    if (!m_asked.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || m_asked.host().isEmpty()) {
        // Answered on the next turn of the event loop, as a real load would be.
        const quint64 id = m_loading.id;
        QTimer::singleShot(0, this, [this, id] {
            if (m_loading.id == id && !m_reply)
                broken(u"недопустимый адрес"_s);
        });
        return;
    }
    m_deadline->start(m_deadlineMs);
    request(m_asked);
}

void NetworkBrowser::request(const QUrl &url)
{
    m_body.clear();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      u"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                      u"Chrome/120.0 Safari/537.36"_s);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "ru-RU,ru;q=0.9,en;q=0.5");

    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        m_body.append(reply->read(kMaxPageBytes + 1 - m_body.size()));
        if (m_body.size() > kMaxPageBytes)
            broken(u"страница больше 8 МБ"_s);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            finished(reply);
    });
}

void NetworkBrowser::finished(QNetworkReply *reply)
{
    m_body.append(reply->read(kMaxPageBytes + 1 - m_body.size()));
    if (m_body.size() > kMaxPageBytes) {
        broken(u"страница больше 8 МБ"_s);
        return;
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();

    if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
        const QUrl next = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        const QString scheme = next.scheme().toLower();
        if (++m_redirects > kMaxRedirects) {
            broken(u"слишком много перенаправлений"_s);
        } else if (scheme != u"http"_s && scheme != u"https"_s) {
            broken(u"перенаправление на недопустимый адрес"_s);
        } else if (scheme == u"http"_s && reply->url().scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0) {
            // What came over https stays on https: an answer over plain http
            // could have been written by anyone on the way.
            broken(u"перенаправление на незащищённый адрес"_s);
        } else if (next.host().compare(m_asked.host(), Qt::CaseInsensitive) != 0) {
            broken(u"перенаправление на другой сервер"_s);
        } else {
            reply->disconnect(this);
            reply->deleteLater();
            m_reply = nullptr;
            request(next);
        }
        return;
    }

    // No status, or a 200 whose body was cut short or would not decompress:
    // no answer at all. Any other status is an answer without a verdict.
    if (status == 0 || (status == 200 && error != QNetworkReply::NoError)) {
        broken(reasonFor(error, reply->errorString()));
        return;
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool compressed = reply->attribute(QNetworkRequest::OriginalContentLengthAttribute).isValid();
    if (status == 200 && announced.isValid() && !compressed && m_body.size() < announced.toLongLong()) {
        broken(u"обрыв соединения"_s);
        return;
    }

    PageLoad page = m_loading;
    page.finalAddress = reply->url().toString();
    page.status = status;
    page.retryAfterSeconds = retryAfterSeconds(reply);
    page.delivery = status == 200 ? Delivery::Whole : Delivery::HttpError;
    page.markup = PageReading::decode(m_body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    m_deadline->stop();
    m_reply = nullptr;
    reply->deleteLater();
    m_body.clear();
    arrive(std::move(page));
}

void NetworkBrowser::broken(const QString &reason)
{
    PageLoad page = m_loading;
    page.finalAddress = m_reply ? m_reply->url().toString() : m_loading.address;
    page.delivery = Delivery::Broken;
    page.reason = reason;
    page.markup = unreachablePage(reason);
    abandon();
    m_body.clear();
    arrive(std::move(page));
}

void NetworkBrowser::arrive(PageLoad page)
{
    m_page = std::move(page);
    emit statusTextChange(u"Готово"_s);
    emit navigateComplete();
}

#include "moc_network_browser.cpp"

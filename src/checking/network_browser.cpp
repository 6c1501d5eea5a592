#include "checking/network_browser.h"

#include "common/cp1251.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The charset named after "charset=" in a text, or nothing.
QByteArray charsetIn(QByteArrayView text)
{
    const QByteArray lower = text.toByteArray().toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype start = at + 8;
    while (start < lower.size() && (lower[start] == '"' || lower[start] == '\'' || lower[start] == ' '))
        ++start;
    qsizetype end = start;
    while (end < lower.size()
           && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-'
               || lower[end] == '_' || lower[end] == ':' || lower[end] == '.'))
        ++end;
    return lower.mid(start, end - start);
}

bool isWindows1251(const QByteArray &charset)
{
    return charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251";
}

std::optional<QString> decodeAs(const QByteArray &charset, const QByteArray &body)
{
    if (charset.isEmpty())
        return std::nullopt;
    if (isWindows1251(charset))
        return Cp1251::decode(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(body));
}

} // namespace

NetworkBrowser::NetworkBrowser(QObject *parent)
    : Browser(parent)
    , m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed wherever they lead, as a browser does.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

NetworkBrowser::~NetworkBrowser()
{
    abandon();
}

QString NetworkBrowser::decodePage(const QByteArray &body, const QByteArray &contentType)
{
    if (auto text = decodeAs(charsetIn(contentType), body))
        return *text;
    if (auto text = decodeAs(charsetIn(QByteArrayView(body).first(std::min<qsizetype>(body.size(), 4096))), body))
        return *text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return Cp1251::decode(body);
}

QString NetworkBrowser::unreachablePage(const QString &address, const QString &reason)
{
    return u"<html><head><title>Сервер не найден</title></head><body><h1>Сервер не найден</h1>"
           u"<p>Не удалось открыть страницу %1</p><p>%2</p></body></html>"_s
        .arg(address.toHtmlEscaped(), reason.toHtmlEscaped());
}

void NetworkBrowser::navigate(const QString &address)
{
    // A new address starts a new history branch, as in any browser.
    while (m_history.size() > m_position + 1)
        m_history.removeLast();
    m_history.append(address);
    m_position = int(m_history.size()) - 1;
    load(address);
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
    m_body.clear();
    m_cut = false;
    emit statusTextChange(u"Открывается страница %1"_s.arg(address));

    const QUrl url(address, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      u"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                      u"Chrome/120.0 Safari/537.36"_s);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("Accept-Language", "ru-RU,ru;q=0.9,en;q=0.5");
    request.setTransferTimeout(kTimeoutMs);

    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::redirected, reply, &QNetworkReply::redirectAllowed);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        const qint64 room = kMaxPageBytes - m_body.size();
        m_body.append(reply->read(std::max<qint64>(room, 0)));
        if (m_body.size() >= kMaxPageBytes) {
            // Enough of it: the rest of an overlong page is not kept.
            m_cut = true;
            reply->disconnect(this);
            reply->abort();
            arrived();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            arrived();
    });
}

void NetworkBrowser::arrived()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    if (!m_cut)
        m_body.append(reply->readAll().left(std::max<qint64>(kMaxPageBytes - m_body.size(), 0)));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_location = reply->url().toString();
    if (status.isValid() || m_cut)
        m_markup = decodePage(m_body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    else
        m_markup = unreachablePage(reply->request().url().toString(), reply->errorString());
    m_body.clear();
    reply->deleteLater();
    emit statusTextChange(u"Готово"_s);
    emit navigateComplete();
}

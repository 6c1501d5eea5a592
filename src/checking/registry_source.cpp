#include "checking/registry_source.h"

#include "checking/domain_name.h"
#include "checking/network_browser.h"
#include "checking/reply_dates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

RdapSource::RdapSource(Info info, QHash<QString, QString> bases, Clock &clock, QObject *parent)
    : CheckSource(Role::Registry, std::move(info), clock, parent)
    , m_bases(std::move(bases))
    , m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed here, one by one, and only on the host asked.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

RdapSource::~RdapSource()
{
    for (quint64 token : m_replies.keys())
        cancel(token);
}

Answer RdapSource::judge(int status, const QByteArray &body, const QString &aceName, int retryAfterSeconds)
{
    if (status == 429 || status == 503)
        return {Answer::Pause, u"HTTP %1"_s.arg(status), retryAfterSeconds};
    if (status == 403)
        return {Answer::Refused, u"HTTP 403"_s};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool json = error.error == QJsonParseError::NoError && document.isObject();
    const QJsonObject object = document.object();
    if (status == 404) {
        // Only the registry's own "not found" counts: an RDAP error object
        // (an errorCode, and no object of any class). A proxy or a moved
        // service answers 404 to anything, and a 404 carrying a domain
        // object says nothing about the name being free.
        const QJsonValue code = object.value(u"errorCode"_s);
        const bool errorObject = json && !object.contains(u"objectClassName"_s)
                                 && (code.toInt() == 404 || code.toString() == u"404"_s);
        if (errorObject)
            return {Answer::Free, u"HTTP 404: домен не зарегистрирован"_s};
        return {Answer::NoProof, u"HTTP 404 без ответа RDAP"_s};
    }
    if (status != 200)
        return {Answer::NoProof, u"HTTP %1"_s.arg(status)};
    if (!json)
        return {Answer::NoProof, u"ответ не разобран"_s};
    const QString ldh = object.value(u"ldhName"_s).toString();
    if (object.value(u"objectClassName"_s).toString() != u"domain"_s
        || ldh.compare(aceName, Qt::CaseInsensitive) != 0)
        return {Answer::NoProof, u"ответ о другом имени"_s};
    Answer taken{Answer::Taken, u"HTTP 200: домен зарегистрирован"_s};
    taken.dates = ReplyDates::fromRdap(object, DomainName::zoneOf(aceName));
    return taken;
}

QString RdapSource::wayOut() const
{
    // The proxy its requests go through, as the program's settings make it.
    const QUrl any(m_bases.isEmpty() ? QString() : *m_bases.cbegin());
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(any));
    if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy)
        return u"direct"_s;
    const QNetworkProxy &p = proxies.first();
    return u"proxy %1 %2:%3"_s.arg(int(p.type())).arg(p.hostName()).arg(p.port());
}

void RdapSource::send(quint64 token, const QString &aceName)
{
    const QString base = m_bases.value(DomainName::zoneOf(aceName));
    if (base.isEmpty()) {
        reply(token, {Answer::Unserved, u"зона не обслуживается"_s});
        return;
    }
    request(token, QUrl(base + u"domain/"_s + aceName), aceName, 0);
}

void RdapSource::request(quint64 token, const QUrl &url, const QString &aceName, int redirects)
{
    QNetworkRequest asked(url);
    asked.setRawHeader("Accept", "application/rdap+json, application/json");
    QNetworkReply *networkReply = m_network->get(asked);
    m_replies.insert(token, networkReply);
    auto body = std::make_shared<QByteArray>();
    // Read as it arrives, so an endless reply is cut at the cap, not at the deadline.
    connect(networkReply, &QNetworkReply::readyRead, this, [this, token, networkReply, body] {
        body->append(networkReply->read(kMaxReply + 1 - body->size()));
        if (body->size() > kMaxReply) {
            cancel(token);
            reply(token, {Answer::NoProof, u"ответ больше 1 МБ"_s});
        }
    });
    connect(networkReply, &QNetworkReply::finished, this, [=, this] {
        if (m_replies.value(token) != networkReply)
            return;
        m_replies.remove(token);
        networkReply->deleteLater();
        body->append(networkReply->read(kMaxReply + 1 - body->size()));
        const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400 && networkReply->hasRawHeader("Location")) {
            const QUrl next = url.resolved(QUrl::fromEncoded(networkReply->rawHeader("Location")));
            if (next.host().compare(url.host(), Qt::CaseInsensitive) != 0 || next.scheme() != url.scheme())
                reply(token, {Answer::NoProof, u"перенаправление на другой сервер"_s});
            else if (redirects >= kMaxRedirects)
                reply(token, {Answer::NoProof, u"слишком много перенаправлений"_s});
            else
                request(token, next, aceName, redirects + 1);
            return;
        }
        if (body->size() > kMaxReply) {
            reply(token, {Answer::NoProof, u"ответ больше 1 МБ"_s});
            return;
        }
        // No status, or a body cut short: no answer, whatever the status said.
        const QNetworkReply::NetworkError error = networkReply->error();
        const bool cut = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
        if (status == 0 || cut) {
            reply(token, {Answer::Broken, u"нет ответа (%1)"_s.arg(networkReply->errorString())});
            return;
        }
        Answer answer = judge(status, *body, aceName, retryAfterSeconds(networkReply));
        if (answer.kind == Answer::Free && m_priced.contains(DomainName::zoneOf(aceName)))
            answer.detail = u"реестр: не зарегистрирован (цена и доступность — у регистратора)"_s;
        reply(token, answer);
    });
}

void RdapSource::cancel(quint64 token)
{
    QPointer<QNetworkReply> networkReply = m_replies.take(token);
    if (!networkReply)
        return;
    networkReply->disconnect(this);
    networkReply->abort();
    networkReply->deleteLater();
}

#include "moc_registry_source.cpp"

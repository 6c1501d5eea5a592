#include "cli/environment_proxies.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

EnvironmentProxies::EnvironmentProxies(const QProcessEnvironment &environment)
    : m_environment(environment)
{
}

QString EnvironmentProxies::variable(const QString &lower) const
{
    const QString value = m_environment.value(lower).trimmed();
    return value.isEmpty() ? m_environment.value(lower.toUpper()).trimmed() : value;
}

QNetworkProxy EnvironmentProxies::parse(const QString &value)
{
    if (value.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // "host:port" without a scheme means an HTTP proxy, as curl takes it.
    const QUrl url = QUrl::fromUserInput(value.contains(u"://"_s) ? value : u"http://"_s + value);
    const QString scheme = url.scheme().toLower();
    QNetworkProxy::ProxyType type;
    int defaultPort = 1080;
    if (scheme == u"http"_s) {
        type = QNetworkProxy::HttpProxy;
        defaultPort = 80;
    } else if (scheme == u"socks5"_s || scheme == u"socks5h"_s) {
        type = QNetworkProxy::Socks5Proxy;
    } else {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    if (url.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(type, url.host(), quint16(url.port(defaultPort)), url.userName(), url.password());
    return proxy;
}

bool EnvironmentProxies::bypassed(const QString &noProxy, const QString &host)
{
    const QString name = host.toLower();
    const QHostAddress address(name);
    for (QString entry : noProxy.split(u',', Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        if (entry.isEmpty())
            continue;
        if (entry == u"*"_s)
            return true;
        if (!address.isNull() && entry.contains(u'/')) {
            if (address.isInSubnet(QHostAddress::parseSubnet(entry)))
                return true;
            continue;
        }
        // ".example.org", "*.example.org" and "example.org" all take the domain and every host in it.
        if (entry.startsWith(u"*."_s))
            entry.remove(0, 1);
        if (entry.startsWith(u'.'))
            entry.remove(0, 1);
        if (name == entry || name.endsWith(u'.' + entry))
            return true;
    }
    return false;
}

QList<QNetworkProxy> EnvironmentProxies::queryProxy(const QNetworkProxyQuery &query)
{
    const QList<QNetworkProxy> direct{QNetworkProxy(QNetworkProxy::NoProxy)};
    if (query.queryType() != QNetworkProxyQuery::UrlRequest)
        return direct;
    const QString scheme = query.url().scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return direct;
    if (bypassed(variable(u"no_proxy"_s), query.url().host()))
        return direct;
    // Lower case only for http_proxy: a CGI program's HTTP_PROXY comes from a request's header.
    QString value = scheme == u"https"_s ? variable(u"https_proxy"_s) : m_environment.value(u"http_proxy"_s).trimmed();
    if (value.isEmpty())
        value = variable(u"all_proxy"_s);
    return {parse(value)};
}

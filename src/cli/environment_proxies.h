#pragma once

#include <QNetworkProxyFactory>
#include <QProcessEnvironment>

// Proxies as command-line tools take them: http_proxy for http addresses,
// https_proxy for https ones (each also in capitals, all_proxy for both when
// neither is set), no_proxy naming hosts and domains reached directly ("*":
// all of them). Only web requests are proxied; the WHOIS and DNS questions
// go straight out, as they would from any such tool.
class EnvironmentProxies final : public QNetworkProxyFactory
{
public:
    explicit EnvironmentProxies(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

    // The proxy a variable's value names; NoProxy when it names none we can use.
    static QNetworkProxy parse(const QString &value);
    // Whether no_proxy's list sends `host` straight out.
    static bool bypassed(const QString &noProxy, const QString &host);

private:
    QString variable(const QString &lower) const;

    QProcessEnvironment m_environment;
};

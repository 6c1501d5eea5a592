#pragma once

#include "checking/check_source.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>

class QDnsLookup;

// The DNS as a source: a name with name servers is delegated, so someone
// holds it; no delegation proves nothing about who may register it, so the
// DNS never makes a name free. Many lookups go at once, each with a short
// deadline, through the system's resolver unless another is given.
class DnsSource final : public CheckSource
{
    Q_OBJECT
public:
    DnsSource(Clock &clock, QObject *parent);
    ~DnsSource() override;

    static Info defaultInfo();
    static QString delegatedWords();    // the start of what it says of a delegated name
    static QString notDelegatedWords(); // and of one without delegation

    // The resolver to ask ("" or an address that does not parse: the system's).
    void setResolver(const QString &address);

    // Qt resolves at most five names at once; more would only wait, their
    // deadlines running, in its queue.
    static constexpr int kInFlight = 5;
    static constexpr int kDeadlineMs = 3000;

protected:
    void send(quint64 token, const QString &aceName) override;
    void cancel(quint64 token) override;
    QString wayOut() const override { return m_resolver.isNull() ? QStringLiteral("system") : m_resolver.toString(); }

private:
    QHostAddress m_resolver;
    QHash<quint64, QPointer<QDnsLookup>> m_lookups;
};

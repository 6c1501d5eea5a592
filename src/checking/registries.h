#pragma once

#include "checking/check_source.h"
#include "checking/zone_table.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class Clock;
struct RegistryPlan;

// Makes the registry sources a run needs, for the zones of its names, as
// the run starts: the engine asks, and sources already made are kept.
class SourceMaker
{
public:
    virtual ~SourceMaker() = default;
    // The sources for `zones` not made before, made now.
    virtual QList<CheckSource *> sourcesFor(const QStringList &zones) = 0;
    // Why no registry answers for a zone, in words for the user.
    virtual QString whyUnserved(const QString &zone) const = 0;
};

// The registries of every zone: one source per RDAP host and per WHOIS
// server, each at its own pace, all side by side. A host's source answers
// for every zone of the table it serves, and is made when a run first has
// a name in one of them.
class RegistrySet final : public QObject, public SourceMaker
{
    Q_OBJECT
public:
    // On the program's zone table, read when first needed.
    RegistrySet(Clock &clock, QObject *parent);
    RegistrySet(ZoneTable table, Clock &clock, QObject *parent);
    ~RegistrySet() override;

    // A WHOIS server (every one, for an empty `server`) asked at
    // `host`:`port` instead: a local stand-in.
    void redirectWhois(const QString &server, const QString &host, quint16 port);

    QList<CheckSource *> sourcesFor(const QStringList &zones) override;
    QString whyUnserved(const QString &zone) const override;

    // What the sources for `zones` would be, without making them.
    static QList<CheckSource::Info> infos(const ZoneTable &table, const QStringList &zones);

private:
    const ZoneTable &table() const { return m_own ? *m_own : ZoneTable::shared(); }

    std::optional<ZoneTable> m_own;
    Clock &m_clock;
    QHash<QString, std::pair<QString, quint16>> m_whoisAt; // by server; "" for every one
    std::unique_ptr<RegistryPlan> m_plan; // worked out at the first run
    QHash<QString, CheckSource *> m_made; // by source id
};

namespace Registries {

// The program's DNS source, which every run asks first when the user wants.
QList<CheckSource *> make(Clock &clock, QObject *parent);

// The program's registries, on the program's zone table.
RegistrySet *makeSet(Clock &clock, QObject *parent);

// What the settings window shows of the registries of `zones` (ASCII
// suffixes), without making them.
QList<CheckSource::Info> infos(const QStringList &zones);

// The zones a user works with: the seven, .рф and the other zones of the
// settings, in that order.
QStringList usedZones();

// The registries of the seven zones and .рф alone: RDAP at the addresses
// given (".com" -> its base), WHOIS of ru, su and рф at `whoisHost`.
QList<CheckSource *> make(const QHash<QString, QString> &rdap, const QString &whoisHost, quint16 whoisPort,
                          Clock &clock, QObject *parent);

} // namespace Registries

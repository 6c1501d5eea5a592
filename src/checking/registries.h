#pragma once

#include "checking/check_source.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class Clock;

// Which registry answers for which zone, and how often it may be asked.
namespace Registries {

// The RDAP address of each of our zones that has one (".net" -> its base,
// ending in "/").
using RdapTable = QMap<QString, QString>;

// The addresses a bootstrap file in IANA's form gives our zones.
RdapTable parseBootstrap(const QByteArray &json);

// The table the program carries, updated zone by zone by a dns.json beside
// the program: a zone the file does not name keeps its built-in address.
RdapTable bootstrap();

// The program's registries, made as children of `parent`, after the DNS:
// one RDAP source per host (two questions a second by default, one at a
// time), each zone asked at its own address, and the WHOIS server of ru, su
// and рф (25 a minute, under its published 30).
QList<CheckSource *> make(Clock &clock, QObject *parent);

// What the settings window shows of them, without making them.
QList<CheckSource::Info> infos();

// The registries alone, at addresses of the caller's choosing (tests point them at
// local stand-ins).
QList<CheckSource *> make(const RdapTable &rdap, const QString &whoisHost, quint16 whoisPort, Clock &clock,
                          QObject *parent);

} // namespace Registries

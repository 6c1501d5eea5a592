#pragma once

#include "checking/registry_source.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Which registry answers for which zone, and how often it may be asked.
namespace Registries {

struct Rdap
{
    QStringList zones; // ".com", ".net"
    QString base;      // ends in "/"
};

// The RDAP bases of our zones from a bootstrap file in IANA's form; zones it
// does not name are left out.
QList<Rdap> parseBootstrap(const QByteArray &json);

// The bootstrap in force: dns.json beside the program when it parses and
// names our zones, else the one the program carries.
QList<Rdap> bootstrap();

// The program's sources, made as children of `parent`: one RDAP source per
// host (two questions a second by default, one at a time), and the WHOIS
// server of ru and su (25 a minute, under its published 30).
QList<RegistrySource *> make(QObject *parent);

// The same, at addresses of the caller's choosing (tests point them at
// local stand-ins).
QList<RegistrySource *> make(const QList<Rdap> &rdap, const QString &whoisHost, quint16 whoisPort, QObject *parent);

} // namespace Registries

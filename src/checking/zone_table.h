#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Every top-level zone the program knows, and how its registry is asked.
//
// The program carries a snapshot: the zones with their WHOIS servers and a
// few names registered in each (zones.json), IANA's RDAP bootstrap as it
// was (rdap-dns.json), and what the replies of the WHOIS servers we read
// look like (whois-replies.json). A bootstrap downloaded later from IANA,
// and after it a dns.json beside the program, take the place of the
// snapshot's address zone by zone. Only https addresses count.
//
// Zones are named in ASCII with their dot, lower case: ".io", ".xn--p1ai".
class ZoneTable
{
public:
    // How a WHOIS server is asked and what its replies look like.
    struct WhoisServer
    {
        QString host;
        quint16 port = 43;
        QByteArray query = "%s\r\n"; // "%s" stands for the name
        QByteArray encoding = "utf-8";
        double perMinute = 0;        // its published limit; 0: none known
        QStringList free;            // phrases of its "not registered" reply
        QStringList nameKeys;        // the keys of the line naming a registered name
        QStringList nameForms;       // "colon", "next-line", "space"
        QStringList limit;           // phrases of its rate-limit reply
        QStringList refused;         // phrases of a refusal of the asking address
        bool freeFirst = false;      // its "not registered" reply names the name too
        bool unicodeQuery = false;   // asked in Unicode rather than in ASCII
    };

    struct Zone
    {
        QString ace;        // ".io", ".xn--p1ai"
        QString unicode;    // ".рф" for an IDN zone, else as ace
        QString letters;    // the letters an IDN zone's names may use, lower case
        bool idn = false;   // the zone is written in another script
        QString rdap;       // its RDAP base, ending in "/"; empty: none
        QString whois;      // its WHOIS server; empty: none
        QStringList knownTaken; // names registered in it for years, in ASCII
    };

    // Where the table was read from; fields left empty are not read.
    struct Files
    {
        QByteArray zones;         // zones.json
        QByteArray rdapSnapshot;  // rdap-dns.json
        QByteArray whoisReplies;  // whois-replies.json
        QList<QByteArray> newerBootstraps; // in order, each over the one before
    };

    ZoneTable() = default;
    static ZoneTable parse(const Files &files);

    // The program's table, read at its first use: the shipped snapshot, the
    // last bootstrap downloaded, a dns.json beside the program.
    static const ZoneTable &shared();
    // Where the downloaded bootstrap is kept, for every copy of the user's.
    static QString downloadedPath();

    const Zone *zone(const QString &ace) const;
    // The zone an ASCII or Unicode suffix names (".рф", ".RU", "io"); null when none.
    const Zone *find(QStringView suffix) const;
    QStringList zones() const; // every zone, sorted
    // The zones a text names, separated by commas or spaces, with or without
    // their dot, in ASCII or Unicode: in ASCII, in the order typed, each once.
    // The first word that names no zone goes to `unknown` (then nothing is returned).
    QStringList parseList(const QString &text, QString *unknown) const;
    const WhoisServer *whoisServer(const QString &host) const;

    // How a zone's registry is asked: RDAP, else a WHOIS server whose replies
    // the table knows; otherwise why it can't be.
    enum class Service { Rdap, Whois, UnknownReplies, None };
    Service serviceOf(const Zone &zone) const;
    static QString unservedReason(Service service);

    // A generic zone opened since 2013, whose names may be reserved or priced
    // by the registry beyond what its "not registered" says.
    static bool isNewGeneric(const Zone &zone);

    // Changes for tests and for the seven zones the program always served.
    void setZone(const Zone &zone);
    void setWhoisServer(const WhoisServer &server);

    // The RDAP bases an IANA bootstrap file gives, by zone; https only.
    // Empty for a file that is no bootstrap.
    static QHash<QString, QString> parseBootstrap(const QByteArray &json);

private:
    QHash<QString, Zone> m_zones;
    QHash<QString, QString> m_byUnicode; // ".рф" -> ".xn--p1ai"
    QHash<QString, WhoisServer> m_servers;
};

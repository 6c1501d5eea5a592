#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// How names are checked, as the settings window keeps it: in an INI file
// beside the word base.
struct CheckSettings
{
    enum Mode {
        PageAndRegistry = 0, // the registrar's page, confirmed by the zone's registry
        RegistryOnly = 1,    // the registries alone, every one at its own pace at once
        PageOnly = 2,        // the registrar's page alone
    };
    Mode mode = PageAndRegistry;
    QHash<QString, double> paces; // questions a second, by source id
    bool dnsFirst = true;         // ask the DNS before the registries
    QString resolver;             // the DNS server's address; empty: the system's
    // Zones names are formed in after the seven of the zone list, in ASCII
    // with their dot (".io", ".xn--p1acf"), in the order the user typed them.
    QStringList otherZones;
    bool refreshZones = true;     // fetch IANA's list of registries once a week
    // Ask the registry for the dates of taken names it wasn't asked about,
    // behind every deciding question (never with the page alone).
    bool askDates = true;

    static QStringList modeCaptions();
    static QString file();
    static CheckSettings load();
    // False with a message naming the file when it can't be written.
    bool save(QString *error) const;
};

// Tells the windows that use the settings that they were saved anew.
class CheckSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    static CheckSettingsNotifier &instance();
signals:
    void saved();
};

#include "checking/check_settings.h"

#include "common/paths.h"
#include "common/text_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// The settings file as QSettings reads it back, written by the program itself
// in one atomic step: no lock file that a kill could leave to freeze the next
// save, and no temporary that a kill could leave for ever.
class IniText
{
public:
    void group(const QString &name) { m_text += (m_text.isEmpty() ? u"["_s : u"\n["_s) + key(name) + u"]\n"_s; }
    void set(const QString &name, const QVariant &value) { m_text += key(name) + u'=' + text(value) + u'\n'; }
    QByteArray bytes() const { return m_text.toUtf8(); }

private:
    // Letters, digits, "_", "-" and "." as they are; anything else as the
    // reader's %XX or %UXXXX.
    static QString key(const QString &name)
    {
        QString out;
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                || u == u'-' || u == u'.')
                out += c;
            else if (u == u'/')
                out += u'\\';
            else if (u <= 0xFF)
                out += u'%' + QString::number(u, 16).toUpper().rightJustified(2, u'0');
            else
                out += u"%U"_s + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        }
        return out;
    }
    static QString text(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? u"true"_s : u"false"_s;
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        default:
            break;
        }
        // A string in quotes, so commas don't make it a list; "@" doubled
        // at its start, where the reader would take it for a type.
        QString out = u"\""_s;
        const QString string = value.toString();
        if (string.startsWith(u'@'))
            out += u'@';
        for (const QChar c : string) {
            if (c == u'"' || c == u'\\')
                out += u'\\' + QString(c);
            else if (c == u'\n')
                out += u"\\n"_s;
            else if (c == u'\r')
                out += u"\\r"_s;
            else if (c == u'\t')
                out += u"\\t"_s;
            else if (c.unicode() < 0x20)
                continue; // no setting holds another control character
            else
                out += c;
        }
        return out + u'"';
    }

    QString m_text;
};

} // namespace

CheckSettingsNotifier &CheckSettingsNotifier::instance()
{
    static CheckSettingsNotifier notifier;
    return notifier;
}

QStringList CheckSettings::modeCaptions()
{
    return {u"Страница регистратора и реестр"_s, u"Только реестр"_s, u"Только страница регистратора"_s};
}

QString CheckSettings::file()
{
    return Paths::inProgram(u"/nastroiki.ini"_s);
}

CheckSettings CheckSettings::load()
{
    TextFile::sweepLeftovers(file());
    // Only read: a QSettings that writes nothing takes no lock.
    QSettings ini(file(), QSettings::IniFormat);
    CheckSettings settings;
    const int mode = ini.value(u"check/source"_s, int(PageAndRegistry)).toInt();
    if (mode >= PageAndRegistry && mode <= PageOnly)
        settings.mode = Mode(mode);
    settings.dnsFirst = ini.value(u"check/dnsFirst"_s, true).toBool();
    settings.resolver = ini.value(u"check/resolver"_s).toString().trimmed();
    settings.askDates = ini.value(u"check/dates"_s, true).toBool();
    for (const QString &zone : ini.value(u"zones/other"_s).toString().split(u' ', Qt::SkipEmptyParts))
        if (zone.startsWith(u'.') && !settings.otherZones.contains(zone.toLower()))
            settings.otherZones.append(zone.toLower());
    settings.refreshZones = ini.value(u"zones/refresh"_s, true).toBool();
    ini.beginGroup(u"pace"_s);
    const QStringList keys = ini.childKeys();
    for (const QString &key : keys) {
        bool ok = false;
        const double value = ini.value(key).toDouble(&ok);
        if (ok && value > 0)
            settings.paces.insert(key, value);
    }
    ini.endGroup();
    return settings;
}

bool CheckSettings::save(QString *error) const
{
    IniText ini;
    ini.group(u"check"_s);
    ini.set(u"source"_s, int(mode));
    ini.set(u"dnsFirst"_s, dnsFirst);
    ini.set(u"resolver"_s, resolver);
    ini.set(u"dates"_s, askDates);
    ini.group(u"zones"_s);
    ini.set(u"other"_s, otherZones.join(u' '));
    ini.set(u"refresh"_s, refreshZones);
    ini.group(u"pace"_s);
    QStringList ids = paces.keys();
    ids.sort();
    for (const QString &id : std::as_const(ids))
        ini.set(id, paces.value(id));
    if (!TextFile::writeBytes(file(), ini.bytes(), error))
        return false;
    emit CheckSettingsNotifier::instance().saved();
    return true;
}

#include "moc_check_settings.cpp"

#include "checking/check_settings.h"

#include "common/paths.h"
#include "common/text_file.h"

#include <QSettings>

using namespace Qt::StringLiterals;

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
    QSettings ini(file(), QSettings::IniFormat);
    CheckSettings settings;
    const int mode = ini.value(u"check/source"_s, int(PageAndRegistry)).toInt();
    if (mode >= PageAndRegistry && mode <= PageOnly)
        settings.mode = Mode(mode);
    settings.dnsFirst = ini.value(u"check/dnsFirst"_s, true).toBool();
    settings.resolver = ini.value(u"check/resolver"_s).toString().trimmed();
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
    QSettings ini(file(), QSettings::IniFormat);
    ini.setValue(u"check/source"_s, int(mode));
    ini.setValue(u"check/dnsFirst"_s, dnsFirst);
    ini.setValue(u"check/resolver"_s, resolver);
    ini.remove(u"pace"_s);
    ini.beginGroup(u"pace"_s);
    for (auto it = paces.cbegin(); it != paces.cend(); ++it)
        ini.setValue(it.key(), it.value());
    ini.endGroup();
    ini.sync();
    if (ini.status() == QSettings::NoError) {
        emit CheckSettingsNotifier::instance().saved();
        return true;
    }
    if (error)
        *error = TextFile::writeError(file(), u"нет доступа к файлу"_s);
    return false;
}

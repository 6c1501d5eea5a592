#include "lists/list_files.h"

#include "common/safe_text.h"

#include "common/cp1251.h"
#include "common/desktop.h"
#include "common/name_list.h"

#include <QUrl>

#include <climits>

using namespace Qt::StringLiterals;

namespace ListFiles {

namespace {

// An import with zones and none marked would add nothing: the user is told
// so before any file is opened or read.
bool noZoneToAdd(const Zones::Choice *zones)
{
    if (!zones || !zones->suffixes().isEmpty())
        return false;
    DesktopServices::current().showInformation(
        importTitle(), u"Не отмечено ни одной зоны: отметьте зоны, которые добавить к именам, и повторите импорт."_s);
    return true;
}

} // namespace

QStringList withZones(const QStringList &names, const Zones::Choice &zones)
{
    QStringList combined;
    const QStringList suffixes = zones.suffixes();
    combined.reserve(names.size() * suffixes.size());
    for (const QString &name : names)
        for (const QString &suffix : suffixes)
            combined.append(name + suffix);
    return combined;
}

QString importTitle()
{
    return u"Импорт списков"_s;
}


std::optional<Imported> readNames(const QString &path, const Zones::Choice *zones, int room, QString *error)
{
    const int perName = zones ? int(zones->suffixes().size()) : 1;
    Imported imported;
    if (perName == 0)
        return imported; // nothing to add: the file is not read
    QStringList kept;
    qint64 produced = 0;
    TextFile::FieldScanner scanner(NameList::kLongestName, [&](QByteArrayView field, bool tooLong) {
        if (tooLong) {
            ++imported.tooLong;
            return true;
        }
        // Past the room a name is only counted: no text is made for it.
        if (produced < room)
            kept.append(scanner.text(field));
        produced += perName;
        return true;
    });
    if (!TextFile::scanFields(path, scanner, error))
        return std::nullopt;
    imported.names = zones ? withZones(kept, *zones) : kept;
    imported.leftOut = int(std::min<qint64>(produced - std::min<qint64>(produced, room), INT_MAX));
    NameList::applyCap(imported.names, room);
    return imported;
}

bool writeNames(const QString &path, const QStringList &names, QString *error)
{
    QStringList lines = names;
    for (QString &name : lines) {
        if (Cp1251::firstMissing(name) < 0)
            continue;
        const QString ace = QString::fromLatin1(QUrl::toAce(name));
        if (ace.isEmpty() || Cp1251::firstMissing(ace) >= 0) {
            if (error)
                *error = u"Имя «%1» нельзя записать в файл: в нём есть знаки, которых нет в кодировке "
                         u"Windows-1251, а записи в виде xn--… у него нет. Файл не изменён."_s.arg(name);
            return false;
        }
        name = ace;
    }
    return TextFile::writeLines(path, lines, error);
}

QStringList readAndTell(const QStringList &paths, const Zones::Choice *zones, int room)
{
    if (noZoneToAdd(zones))
        return {};
    QStringList names;
    int tooLong = 0;
    int leftOut = 0;
    for (const QString &path : paths) {
        QString error;
        const std::optional<Imported> read =
            readNames(path, zones, room - int(names.size()), &error);
        if (!read) {
            DesktopServices::current().showError(importTitle(), error);
            continue;
        }
        names += read->names;
        tooLong += read->tooLong;
        leftOut += read->leftOut;
    }
    NameList::tellTooLong(importTitle(), tooLong);
    NameList::tellLeftOut(importTitle(), leftOut);
    return names;
}

QStringList askAndRead(const Zones::Choice *zones, int room)
{
    if (noZoneToAdd(zones))
        return {};
    const QString path = DesktopServices::current().askOpenFile(importTitle(), textFileFilter());
    return path.isEmpty() ? QStringList() : readAndTell({path}, zones, room);
}

QString csvHeader()
{
    return u"Имя;Статус;Рейтинг;Проверено;Источник;Причина;Зарегистрировано;Оплачено до;Освобождается;Состояние\r\n"_s;
}

void putDates(ResultRow &row, const NameDates &dates, const QDate &today)
{
    auto iso = [](const QDate &date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); };
    row.registered = iso(dates.created);
    row.paidTill = iso(dates.paidTill);
    const NameDates::Release r = dates.release(today);
    row.frees = !r.date.isValid()                        ? QString()
                : r.kind == NameDates::Kind::Renewable ? iso(r.date) + u", если не продлят"_s
                : r.estimate                           ? u"примерно "_s + iso(r.date)
                                                       : iso(r.date);
    row.state = dates.stateWords();
}

QString csvRow(const ResultRow &row)
{
    // The rating is a number a spreadsheet may count with; every text is
    // made harmless by the one writer.
    const QStringList fields{SafeText::csvField(row.name), SafeText::csvField(row.status), QString::number(row.rating),
                             SafeText::csvField(row.checkedAt), SafeText::csvField(row.source),
                             SafeText::csvField(row.reason), SafeText::csvField(row.registered),
                             SafeText::csvField(row.paidTill), SafeText::csvField(row.frees),
                             SafeText::csvField(row.state)};
    return fields.join(u';') + u"\r\n"_s;
}

QByteArray csv(const QList<ResultRow> &rows)
{
    QString text = csvHeader();
    for (const ResultRow &row : rows)
        text += csvRow(row);
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace ListFiles

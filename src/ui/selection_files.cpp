// The selection window's lists in and out of files, and the zones names are
// given: the zone list's marks and "Другие зоны".
#include "ui/selection_window.h"

#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "checking/zone_table.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "common/text_file.h"
#include "lists/list_files.h"
#include "report/rating.h"
#include "ui/name_list_view.h"
#include "ui/zone_field.h"

#include <QDateTime>
#include <QLabel>

using namespace Qt::StringLiterals;

bool SelectionWindow::zoneChoice(Zones::Choice *choice)
{
    choice->marks = zoneMarks();
    QStringList others;
    QString message;
    if (!otherZones->zones(&others, &message)) {
        DesktopServices::current().showError(u"Ошибка"_s, message);
        otherZones->setFocus();
        return false;
    }
    for (const QString &ace : std::as_const(others)) {
        const qsizetype seven = Zones::suffixes().indexOf(ace);
        if (seven >= 0)
            choice->marks[size_t(seven)] = true;
        else
            choice->others.append(ZoneTable::shared().zone(ace)->unicode);
    }
    return true;
}

void SelectionWindow::keepOtherZones()
{
    QStringList others;
    QString message;
    if (!otherZones->zones(&others, &message))
        return; // said when the zones are used
    CheckSettings settings = CheckSettings::load();
    if (settings.otherZones == others)
        return;
    settings.otherZones = others;
    QString error;
    if (!settings.save(&error))
        DesktopServices::current().showError(u"Ошибка"_s, error);
}

void SelectionWindow::importNames(bool withZones)
{
    Zones::Choice zones;
    if (withZones && !zoneChoice(&zones))
        return;
    appendImported(ListFiles::askAndRead(withZones ? &zones : nullptr, NameList::kMaxEntries - List1->count()));
}

void SelectionWindow::appendImported(const QStringList &names)
{
    if (names.isEmpty())
        return;
    podbor->setText(names.constLast());
    List1->appendNames(names);
}

void SelectionWindow::exportNames(NameListView *list, const QString &title)
{
    if (list->count() == 0)
        return;
    const QString path = DesktopServices::current().askSaveFile(title, textFileFilter());
    if (path.isEmpty())
        return;
    QString failure;
    if (!ListFiles::writeNames(path, list->names(), &failure)) {
        DesktopServices::current().showError(title, failure);
        return;
    }
    list->selectLast();
}

void SelectionWindow::exportResults()
{
    const QString title = u"Экспорт результатов в CSV"_s;
    if (svobod->count() + zanat->count() + error->count() == 0)
        return;
    const QString path = DesktopServices::current().askSaveFile(
        title, u"Таблицы CSV (*.csv) (*.csv);;Все файлы (*.*) (*)"_s);
    if (path.isEmpty())
        return;
    // When, by whom and why, from the journal of the run that filed each name.
    QList<ListFiles::ResultRow> rows;
    for (const CheckEngine::Filed &entry : m_run->filedEntries()) {
        ListFiles::ResultRow row{entry.name, Classification::statusWord(entry.outcome), Rating::rate(entry.name).rating,
                                 {}, {}, {}};
        if (entry.said) {
            row.checkedAt = QDateTime::fromMSecsSinceEpoch(entry.said->at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
            row.source = entry.said->source;
            row.reason = entry.said->reason;
        }
        ListFiles::putDates(row, entry.dates, QDate::currentDate());
        rows.append(row);
    }
    QString failure;
    if (!TextFile::writeBytes(path, ListFiles::csv(rows), &failure))
        DesktopServices::current().showError(title, failure);
}


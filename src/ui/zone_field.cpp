#include "ui/zone_field.h"

#include "checking/zone_table.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace {

// Where the word being typed starts.
qsizetype wordStart(const QString &text, qsizetype cursor)
{
    qsizetype at = cursor;
    while (at > 0 && text[at - 1] != u',' && text[at - 1] != u';' && !text[at - 1].isSpace())
        --at;
    return at;
}

} // namespace

ZoneField::ZoneField(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(u"например: io, dev, рус"_s);
    setToolTip(u"Зоны, в которых подбирать имена кроме отмеченных, через запятую или пробел"_s);
    connect(this, &QLineEdit::textEdited, this, &ZoneField::offerCompletions);
}

bool ZoneField::zones(QStringList *zones, QString *message) const
{
    QString unknown;
    *zones = ZoneTable::shared().parseList(text(), &unknown);
    if (unknown.isEmpty())
        return true;
    *message = u"Зоны «%1» нет в списке зон. Напишите зону так, как она пишется после точки в имени "
               u"(например, io или рус), и разделяйте зоны запятыми или пробелами."_s.arg(unknown);
    return false;
}

void ZoneField::showZones(const QStringList &zones)
{
    QStringList shown;
    for (const QString &ace : zones) {
        const ZoneTable::Zone *zone = ZoneTable::shared().zone(ace);
        shown.append((zone ? zone->unicode : ace).mid(1));
    }
    setText(shown.join(u", "_s));
}

void ZoneField::offerCompletions()
{
    const qsizetype start = wordStart(text(), cursorPosition());
    QString word = text().mid(start, cursorPosition() - start);
    if (word.startsWith(u'.'))
        word.remove(0, 1);
    if (word.isEmpty())
        return;
    if (!m_completer) {
        // The zone table is read when the user first types here.
        QStringList all;
        const ZoneTable &table = ZoneTable::shared();
        for (const QString &ace : table.zones())
            all.append(table.zone(ace)->unicode.mid(1));
        all.sort();
        m_all = new QStringListModel(all, this);
        m_completer = new QCompleter(m_all, this);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setWidget(this);
        m_completer->setMaxVisibleItems(8);
        connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &ZoneField::complete);
    }
    m_completer->setCompletionPrefix(word);
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

void ZoneField::complete(const QString &zone)
{
    // The word under the cursor becomes the zone chosen.
    const qsizetype start = wordStart(text(), cursorPosition());
    QString edited = text();
    edited.replace(start, cursorPosition() - start, zone);
    setText(edited);
    setCursorPosition(int(start + zone.size()));
}

#include "common/name_list_model.h"

#include <QMultiHash>
#include <QTextDocument>
#include <QSet>

int NameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_names.at(index.row());
    if (m_notes.isEmpty())
        return {};
    const auto note = m_notes.constFind(m_names.at(index.row()).toLower());
    if (note == m_notes.cend())
        return {};
    switch (role) {
    case Qt::ToolTipRole: {
        const QString tip = note->later.isEmpty() ? note->tip
                            : note->tip.isEmpty() ? note->later
                                                  : note->later + u'\n' + note->tip;
        if (tip.isEmpty())
            return {};
        // A tooltip that looks like markup is shown as markup: text from a
        // reply or a page goes as it was written, every character shown.
        return Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpacePre) : tip;
    }
    case SoonRole: return note->soon;
    default: return {};
    }
}

void NameListModel::setTip(const QString &name, const QString &tip)
{
    // A view asks for it when the pointer rests on the entry.
    const QString key = name.toLower();
    Note &note = m_notes[key];
    note.tip = tip;
    if (note.empty())
        m_notes.remove(key);
}

void NameListModel::setRelease(const QString &name, const QString &lines, bool soon)
{
    const QString key = name.toLower();
    Note &note = m_notes[key];
    note.later = lines;
    note.soon = soon;
    if (note.empty())
        m_notes.remove(key);
    // The view repaints what it shows, whichever rows carry the name: once
    // for all the dates that come in together (a journal read back brings
    // thousands).
    if (m_releasesChanged)
        return;
    m_releasesChanged = true;
    QMetaObject::invokeMethod(this, [this] {
        m_releasesChanged = false;
        if (count() > 0)
            emit dataChanged(index(0), index(count() - 1), {Qt::ToolTipRole, SoonRole});
    }, Qt::QueuedConnection);
}

void NameListModel::setFiledBy(const QString &name, qint64 run)
{
    const QString key = name.toLower();
    Note &note = m_notes[key];
    note.run = run;
    if (note.empty())
        m_notes.remove(key);
}

QList<qint64> NameListModel::runs() const
{
    QSet<qint64> runs;
    for (const Note &note : m_notes)
        if (note.run > 0)
            runs.insert(note.run);
    return runs.values();
}

int NameListModel::rowOf(Id id) const
{
    return int(m_ids.indexOf(id));
}

void NameListModel::reset(const QStringList &names)
{
    beginResetModel();
    m_names = names;
    m_ids.resize(m_names.size());
    for (Id &id : m_ids)
        id = nextId();
    m_notes.clear(); // new entries: what was said of the old ones isn't theirs
    endResetModel();
}

void NameListModel::replace(const QStringList &names)
{
    QMultiHash<QString, Id> old;
    old.reserve(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i)
        old.insert(m_names.at(i), m_ids.at(i));
    beginResetModel();
    m_names = names;
    m_ids.resize(m_names.size());
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const auto found = old.find(m_names.at(i));
        if (found != old.end()) {
            m_ids[i] = *found;
            old.erase(found);
        } else {
            m_ids[i] = nextId();
        }
    }
    // What was said of an entry stays with the entries still there, and goes with the others.
    if (!m_notes.isEmpty()) {
        QSet<QString> kept;
        kept.reserve(m_names.size());
        for (const QString &name : std::as_const(m_names))
            kept.insert(name.toLower());
        m_notes.removeIf([&kept](const auto &note) { return !kept.contains(note.key()); });
    }
    endResetModel();
}

void NameListModel::append(const QStringList &names)
{
    if (names.isEmpty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(names.size()) - 1);
    m_names.append(names);
    m_ids.reserve(m_names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        m_ids.append(nextId());
    endInsertRows();
}

void NameListModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_names.removeAt(row);
    m_ids.removeAt(row);
    endRemoveRows();
}

#include "moc_name_list_model.cpp"

#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>

// A plain list of names for a list view. Every entry carries an identity of
// its own, fixed while the entry stays in the list, so a long task started
// for one entry can find that very entry again after others have come and
// gone, or learn that it has gone itself. Appends and removals reach the view
// as one change each, so a selection survives them as a list box keeps it.
class NameListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using Id = quint64;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    QString at(int row) const { return m_names.value(row); }
    Id idAt(int row) const { return m_ids.value(row); }
    int rowOf(Id id) const; // -1 when that entry is gone

    // New entries throughout, each with a new identity and no tip.
    void reset(const QStringList &names);
    // The list becomes `names`; an entry whose text was already in the list
    // keeps that entry's identity (one identity per old entry) and its tip.
    void replace(const QStringList &names);
    void append(const QStringList &names);
    void removeAt(int row);

    // A tooltip for every entry of that text (any letter case): why it
    // stands in this list.
    void setTip(const QString &name, const QString &tip);
    QString tip(const QString &name) const { return m_notes.value(name.toLower()).tip; }
    // The check run that put the entries of that text here (0: none known),
    // whose record holds the whole of what was said of them.
    void setFiledBy(const QString &name, qint64 run);
    qint64 filedBy(const QString &name) const { return m_notes.value(name.toLower()).run; }
    // Every run an entry was filed by.
    QList<qint64> runs() const;

    // What became known of the entries of that text after they were filed
    // (a taken name's dates): `lines` shown above the tip, `soon` for a mark
    // beside the entry.
    enum Role { SoonRole = Qt::UserRole + 1 };
    void setRelease(const QString &name, const QString &lines, bool soon);

private:
    struct Note
    {
        QString tip;
        qint64 run = 0;
        QString later; // shown above the tip
        bool soon = false;
        bool empty() const { return tip.isEmpty() && run == 0 && later.isEmpty() && !soon; }
    };
    Id nextId() { return ++m_lastId; }

    QStringList m_names;
    QList<Id> m_ids;
    QHash<QString, Note> m_notes; // by the name in lower case
    Id m_lastId = 0;
    bool m_releasesChanged = false; // a repaint for them is on its way
};

#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QWidget>

#include "checking/name_dates.h"

class QTreeView;

// A small clock beside a taken name on its way out within a month, drawn by
// the view (the entry's text stays the name): a shape, so it reads without
// colour too.
class ReleaseMark final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The taken names in the order they free: on their way out first, by date,
// then those that free if not renewed, then the rest. A view only: the
// list's own order, which the report, the CSV and the journal use, stays.
class ReleaseList final : public QWidget
{
    Q_OBJECT
public:
    explicit ReleaseList(QWidget *parent = nullptr);
    // The taken list's names in its order, and what is known of their dates:
    // filled anew where the user was in it (the name selected, the place
    // scrolled to), without coming to the front.
    void fill(const QStringList &names, const QHash<QString, NameDates> &dates);

    QTreeView *table() const { return m_table; }

private:
    class Rows;
    QTreeView *m_table;
    Rows *m_rows;
};

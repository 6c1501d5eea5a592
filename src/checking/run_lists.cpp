#include "checking/run_lists.h"

#include "common/name_list.h"

#include <QItemSelectionModel>

using Classification::Outcome;

RunLists::RunLists(QObject *parent)
    : QObject(parent)
{
    for (int i = 0; i < 4; ++i) {
        m_models[i] = new NameListModel(this);
        m_selections[i] = new QItemSelectionModel(m_models[i], this);
        auto edited = [this] {
            if (m_editing)
                return;
            m_tidy = false;
            emit editedByUser();
        };
        connect(m_models[i], &QAbstractItemModel::modelReset, this, edited);
        connect(m_models[i], &QAbstractItemModel::rowsInserted, this, edited);
        connect(m_models[i], &QAbstractItemModel::rowsRemoved, this, edited);
    }
}

void RunLists::file(int position, bool leaves, Outcome outcome, const QString &evidence)
{
    NameListModel *candidates = model(List::Candidates);
    const QString name = candidates->at(position);
    Classification::Lists lists = results();
    Classification::Changed changed;
    if (m_tidy) {
        // Lists the run itself tidied: only the new name can change them.
        QStringList &list = outcome == Outcome::Taken ? lists.taken
                            : outcome == Outcome::Free ? lists.free
                                                       : lists.failed;
        const bool grew = outcome == Outcome::Failed ? !NameList::isBlank(name) && (list.append(name), true)
                                                     : NameList::appendToTidy(list, name);
        (outcome == Outcome::Taken ? changed.taken : outcome == Outcome::Free ? changed.free : changed.failed) = grew;
    } else {
        changed = Classification::file(outcome, name, lists);
    }
    const List target = outcome == Outcome::Taken ? List::Taken : outcome == Outcome::Free ? List::Free : List::Failed;
    model(target)->setTip(name, evidence);
    m_editing = true;
    if (leaves) {
        const QModelIndexList selected = selection(List::Candidates)->selectedIndexes();
        if (!selected.isEmpty() && selected.first().row() == position)
            selection(List::Candidates)->clear();
        candidates->removeAt(position);
    } else {
        candidates->setTip(name, evidence);
    }
    tidy(changed, lists);
    m_editing = false;
    m_tidy = true;
}

void RunLists::restore(const QStringList &candidates, const Classification::Lists &results)
{
    Classification::Lists lists = results;
    Classification::file(Outcome::NoAnswer, {}, lists);
    m_editing = true;
    model(List::Candidates)->reset(candidates);
    tidy({true, true, true}, lists);
    m_editing = false;
    m_tidy = true;
}

void RunLists::tidy(const Classification::Changed &changed, const Classification::Lists &lists)
{
    if (changed.taken)
        model(List::Taken)->reset(lists.taken);
    if (changed.free)
        model(List::Free)->reset(lists.free);
    if (changed.failed)
        model(List::Failed)->reset(lists.failed);
    selectLastResults();
}

void RunLists::selectLastResults()
{
    for (List list : {List::Taken, List::Free, List::Failed}) {
        NameListModel *m = model(list);
        if (m->count() > 0)
            selection(list)->setCurrentIndex(m->index(m->count() - 1), QItemSelectionModel::ClearAndSelect);
    }
}

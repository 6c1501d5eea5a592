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
    const List target = outcome == Outcome::Taken ? List::Taken : outcome == Outcome::Free ? List::Free : List::Failed;
    NameListModel *filed = model(target);
    filed->setTip(name, evidence);
    m_editing = true;
    if (m_tidy) {
        // Lists the run itself tidied: only the new name can change them, so
        // the list is changed by a row or two, not laid out anew for every
        // verdict of a long run.
        const qsizetype step = outcome == Outcome::Failed ? (NameList::isBlank(name) ? NameList::kNotAdded : NameList::kAppended)
                                                          : NameList::tidyAppendStep(filed->names(), name);
        if (step >= 0)
            filed->removeAt(int(step));
        if (step != NameList::kNotAdded)
            filed->append({name});
        selectLastResults();
    } else {
        Classification::Lists lists = results();
        tidy(Classification::file(outcome, name, lists), lists);
    }
    if (leaves) {
        const QModelIndexList selected = selection(List::Candidates)->selectedIndexes();
        if (!selected.isEmpty() && selected.first().row() == position)
            selection(List::Candidates)->clear();
        candidates->removeAt(position);
    } else {
        candidates->setTip(name, evidence);
    }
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
        model(List::Taken)->replace(lists.taken);
    if (changed.free)
        model(List::Free)->replace(lists.free);
    if (changed.failed)
        model(List::Failed)->replace(lists.failed);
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

#include "moc_run_lists.cpp"

#pragma once

#include "checking/classification.h"
#include "common/name_list_model.h"

#include <QObject>
#include <QStringList>

class QItemSelectionModel;

// The four lists of a check run, each with its selection: the candidates and
// the taken, free and failed names. A verdict is filed under its name as the
// lists have always been tidied: duplicates out of the taken and free lists,
// blanks out of all three, each list showing its newest entry.
class RunLists : public QObject
{
    Q_OBJECT
public:
    enum class List { Candidates, Taken, Free, Failed };

    explicit RunLists(QObject *parent = nullptr);

    NameListModel *model(List list) const { return m_models[int(list)]; }
    QItemSelectionModel *selection(List list) const { return m_selections[int(list)]; }
    QStringList names(List list) const { return model(list)->names(); }

    // Files a verdict on the candidate at `position`, taking it out of the
    // candidates when `leaves`, with its evidence as the entry's tooltip.
    void file(int position, bool leaves, Classification::Outcome outcome, const QString &evidence);
    // Puts the lists back as a journal kept them.
    void restore(const QStringList &candidates, const Classification::Lists &results);
    void selectLastResults();

    Classification::Lists results() const { return {names(List::Taken), names(List::Free), names(List::Failed)}; }

signals:
    // The user, not the run, changed a list.
    void editedByUser();

private:
    void tidy(const Classification::Changed &changed, const Classification::Lists &lists);

    NameListModel *m_models[4];
    QItemSelectionModel *m_selections[4];
    bool m_editing = false; // the run itself is changing the lists
    bool m_tidy = false;    // no duplicates or blanks since the run last tidied
};

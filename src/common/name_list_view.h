#pragma once

#include <QListView>
#include <QStringList>

class NameListModel;
class QItemSelectionModel;

// A single-selection list of names. Its texts live in a string model, so
// replacing 32,767 entries or removing one is one model change, not thousands
// of item widgets and repaints.
class NameListView : public QListView
{
    Q_OBJECT
public:
    explicit NameListView(QWidget *parent = nullptr);

    // Shows a list that another object keeps, with that object's selection.
    void share(NameListModel *model, QItemSelectionModel *selection);
    NameListModel *nameModel() const { return m_model; }

    QStringList names() const;
    int count() const;
    QString at(int row) const;

    void setNames(const QStringList &names);
    void appendNames(const QStringList &names);
    void append(const QString &name);
    void removeAt(int row);
    void clear();

    // -1 when nothing is selected.
    int selectedIndex() const;
    QString selectedText() const; // empty when nothing is selected
    // Selects the row and scrolls to it; an out-of-range row clears the selection.
    void select(int row);
    void selectLast();

signals:
    void selectionChangedTo(int row);

private:
    NameListModel *m_model;
};

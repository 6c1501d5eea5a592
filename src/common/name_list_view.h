#pragma once

#include <QListView>
#include <QStringList>

class NameListModel;
class QItemSelectionModel;
class QMimeData;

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

    // Text files dropped on the list are offered through filesDropped.
    void acceptFiles(bool accept);

signals:
    void selectionChangedTo(int row);
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QStringList droppedFiles(const QMimeData *mime) const;

    NameListModel *m_model;
    bool m_acceptFiles = false;
};

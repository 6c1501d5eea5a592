#pragma once

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>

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

    // The selected names in list order, and the same on the clipboard, one
    // a line (Ctrl+C). With nothing selected the clipboard keeps what it had.
    QStringList selectedNames() const;
    void copySelected();

    // A right-click on a name selects it and offers "Копировать" and what
    // the hook adds for that name. A list without a hook has no menu.
    using NameMenuHook = std::function<void(QMenu *menu, const QString &name)>;
    void setNameMenu(NameMenuHook hook);
    // The menu on show, if any, for tests and screenshots.
    QMenu *openMenu() const { return m_menu; }

signals:
    void selectionChangedTo(int row);
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QStringList droppedFiles(const QMimeData *mime) const;

    NameListModel *m_model;
    bool m_acceptFiles = false;
    NameMenuHook m_menuHook;
    QPointer<QMenu> m_menu;
};

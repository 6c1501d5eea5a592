#include "ui/name_list_view.h"

#include "common/name_list_model.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

NameListView::NameListView(QWidget *parent)
    : QListView(parent)
    , m_model(new NameListModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChangedTo(selectedIndex()); });
}

void NameListView::share(NameListModel *model, QItemSelectionModel *selection)
{
    QItemSelectionModel *own = selectionModel();
    m_model = model;
    setModel(model);
    setSelectionModel(selection);
    delete own;
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChangedTo(selectedIndex()); });
}

QStringList NameListView::names() const { return m_model->names(); }

int NameListView::count() const { return m_model->count(); }

QString NameListView::at(int row) const { return m_model->at(row); }

void NameListView::setNames(const QStringList &names)
{
    // A reset loses the selection; keep it on the same entry when it stayed.
    const int row = selectedIndex();
    const QString text = row >= 0 ? at(row) : QString();
    m_model->replace(names);
    if (row < 0)
        return;
    if (row < count() && at(row) == text)
        select(row);
    else if (const qsizetype found = names.indexOf(text); found >= 0)
        select(int(found));
}

void NameListView::appendNames(const QStringList &names)
{
    if (!names.isEmpty())
        m_model->append(names);
}

void NameListView::append(const QString &name) { m_model->append(QStringList{name}); }

void NameListView::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    // Like a list box: taking out the selected entry leaves nothing selected.
    // Clearing first keeps the view from moving the selection to a neighbour.
    if (selectedIndex() == row)
        selectionModel()->clear();
    m_model->removeAt(row);
}

void NameListView::clear() { m_model->reset({}); }

int NameListView::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString NameListView::selectedText() const
{
    const int row = selectedIndex();
    return row < 0 ? QString() : at(row);
}

void NameListView::select(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void NameListView::selectLast() { select(count() - 1); }

void NameListView::acceptFiles(bool accept)
{
    m_acceptFiles = accept;
    setAcceptDrops(accept);
    viewport()->setAcceptDrops(accept);
    setDropIndicatorShown(false);
}

QStringList NameListView::droppedFiles(const QMimeData *mime) const
{
    QStringList paths;
    if (!m_acceptFiles || !mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

void NameListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        return QListView::dragEnterEvent(event);
    event->acceptProposedAction();
}

void NameListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        return QListView::dragMoveEvent(event);
    event->acceptProposedAction();
}

void NameListView::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return QListView::dropEvent(event);
    event->acceptProposedAction();
    emit filesDropped(paths);
}

QStringList NameListView::selectedNames() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList names;
    names.reserve(rows.size());
    for (const QModelIndex &index : std::as_const(rows))
        names.append(at(index.row()));
    return names;
}

void NameListView::copySelected()
{
    const QStringList names = selectedNames();
    if (!names.isEmpty())
        QGuiApplication::clipboard()->setText(names.join(u'\n'));
}

void NameListView::setNameMenu(NameMenuHook hook)
{
    m_menuHook = std::move(hook);
}

void NameListView::keyPressEvent(QKeyEvent *event)
{
    // The view's own Ctrl+C copies the current row, which need not be the
    // selected one; the names the user marked are what they mean to copy.
    if (event->matches(QKeySequence::Copy)) {
        copySelected();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void NameListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menuHook)
        return QListView::contextMenuEvent(event);
    // The mouse names the row it points at; the menu key, the selected one.
    int row = selectedIndex();
    QPoint at = row >= 0 ? visualRect(m_model->index(row)).center() : QPoint();
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = indexAt(event->pos()).row();
        at = event->pos();
    }
    event->accept();
    if (row < 0)
        return;
    select(row);
    const QString name = this->at(row);

    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"nameMenu"_s);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries act on the name clicked, even when a run moves it meanwhile.
    QAction *copy = m_menu->addAction(u"Копировать"_s, this,
                                      [name] { QGuiApplication::clipboard()->setText(name); });
    copy->setObjectName(u"copyName"_s);
    copy->setShortcut(QKeySequence::Copy);
    m_menuHook(m_menu, name);
    m_menu->popup(viewport()->mapToGlobal(at));
}

#include "moc_name_list_view.cpp"

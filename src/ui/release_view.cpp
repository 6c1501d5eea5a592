#include "ui/release_view.h"

#include "common/name_list_model.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>

using namespace Qt::StringLiterals;

void ReleaseMark::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(NameListModel::SoonRole).toBool())
        return;
    const int size = std::min(option.rect.height() - 4, 12);
    if (size < 6)
        return;
    const QRectF face(option.rect.right() - size - 4, option.rect.center().y() - size / 2.0, size, size);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(face);
    const QPointF centre = face.center();
    painter->drawLine(centre, QPointF(centre.x(), face.top() + size * 0.22));
    painter->drawLine(centre, QPointF(face.right() - size * 0.25, centre.y()));
    painter->restore();
}

// The rows of the view, a name each, its cells as text: read-only, and
// replaced whole when the view is filled anew.
class ReleaseList::Rows final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kColumns = 4;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_cells.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_cells.at(index.row()).at(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString captions[kColumns] = {u"Имя"_s, u"Освобождается"_s, u"Дней"_s, u"Состояние"_s};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
            return {};
        return captions[section];
    }
    void replace(QList<std::array<QString, kColumns>> cells)
    {
        beginResetModel();
        m_cells = std::move(cells);
        endResetModel();
    }
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < int(m_cells.size()); ++row)
            if (m_cells.at(row).at(0) == name)
                return row;
        return -1;
    }

private:
    QList<std::array<QString, kColumns>> m_cells;
};

ReleaseList::ReleaseList(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_table(new QTreeView(this))
    , m_rows(new Rows(this))
{
    setObjectName(u"releaseList"_s);
    setWindowTitle(u"Занятые имена по дате освобождения"_s);
    m_table->setObjectName(u"releaseTable"_s);
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setModel(m_rows);
    m_table->header()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_table);
    resize(760, 360);
}

void ReleaseList::fill(const QStringList &names, const QHash<QString, NameDates> &dates)
{
    const QDate today = QDate::currentDate();
    struct Row
    {
        int rank;
        QDate date;
        int place;
        NameDates::Release release;
    };
    QList<Row> rows;
    rows.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const auto found = dates.constFind(names.at(i));
        const NameDates::Release r = found == dates.cend() ? NameDates::Release() : found->release(today);
        rows.append({NameDates::rank(r), r.date, i, r});
    }
    // By release; the list's own order among names that free on the same day.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.rank, a.date, a.place) < std::tie(b.rank, b.date, b.place);
    });
    QList<std::array<QString, Rows::kColumns>> cells;
    cells.reserve(rows.size());
    for (const Row &row : std::as_const(rows)) {
        const NameDates::Release &r = row.release;
        // The column says "frees": its cells say when, and how sure that is.
        QString when, days;
        if (r.date.isValid()) {
            when = r.date.toString(u"dd.MM.yyyy"_s);
            if (r.estimate)
                when = u"примерно "_s + when;
            else if (r.kind == NameDates::Kind::Renewable)
                when += u", если не продлят"_s;
            days = QString::number(std::max<qint64>(0, today.daysTo(r.date)));
        } else if (r.kind == NameDates::Kind::Leaving) {
            when = u"дата неизвестна"_s;
        }
        const QString &name = names.at(row.place);
        const auto found = dates.constFind(name);
        cells.append({name, when, days, found == dates.cend() ? QString() : found->stateWords()});
    }
    // Filled anew where the user was: the name selected, the place scrolled to.
    const QModelIndex current = m_table->currentIndex();
    const QString selected = current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
    const int scrolled = m_table->verticalScrollBar()->value();
    m_rows->replace(std::move(cells));
    for (int column = 0; column < 3; ++column)
        m_table->resizeColumnToContents(column);
    if (const int row = selected.isEmpty() ? -1 : m_rows->rowOf(selected); row >= 0)
        m_table->setCurrentIndex(m_rows->index(row, 0));
    m_table->verticalScrollBar()->setValue(scrolled);
}

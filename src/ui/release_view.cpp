#include "ui/release_view.h"

#include "common/name_list_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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

ReleaseList::ReleaseList(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_table(new QTreeWidget(this))
{
    setObjectName(u"releaseList"_s);
    setWindowTitle(u"Занятые имена по дате освобождения"_s);
    m_table->setObjectName(u"releaseTable"_s);
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setHeaderLabels({u"Имя"_s, u"Освобождается"_s, u"Дней"_s, u"Состояние"_s});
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
        QString key;
        int place;
        QStringList cells;
    };
    QList<Row> rows;
    rows.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const NameDates d = dates.value(names.at(i));
        const NameDates::Release r = d.release(today);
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
        rows.append({d.releaseKey(today), i, {names.at(i), when, days, d.stateWords()}});
    }
    // The list's own order among names that free on the same day.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const Row &row : std::as_const(rows))
        items.append(new QTreeWidgetItem(row.cells));
    const QString selected = m_table->currentItem() ? m_table->currentItem()->text(0) : QString();
    const int scrolled = m_table->verticalScrollBar()->value();
    m_table->clear();
    m_table->addTopLevelItems(items);
    for (int column = 0; column < 3; ++column)
        m_table->resizeColumnToContents(column);
    if (!selected.isEmpty())
        for (QTreeWidgetItem *item : std::as_const(items))
            if (item->text(0) == selected) {
                m_table->setCurrentItem(item);
                break;
            }
    m_table->verticalScrollBar()->setValue(scrolled);
}

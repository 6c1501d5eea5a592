#pragma once

#include <QList>
#include <QString>

// The whois services names are checked against, with one current row that
// all five columns share.
class RegistrarTable
{
public:
    struct Row
    {
        QString checkPrefix;        // whois page address up to the name
        QString registrationPrefix; // registration page address up to the name
        QString registrationSuffix; // query text after the name
        QString takenMarker;
        QString freeMarker;
        // The self-check: a name the service must call taken (the free one
        // is drawn at random for every run). A row without one is trusted as it is.
        QString knownTaken = {};
    };

    explicit RegistrarTable(QList<Row> rows);

    // The two built-in services; the one table of the program run.
    static QList<Row> builtInRows();
    static RegistrarTable &shared();

    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; } // -1: none yet

    void selectRow(int row);
    void advance(); // the next row, from the last back to the first

    // The columns of the current row; empty texts while there is none.
    QString checkPrefix() const;
    QString registrationPrefix() const;
    QString registrationSuffix() const;
    QString takenMarker() const;
    QString freeMarker() const;

    QString checkUrl(const QString &name) const;
    const Row &row(int index) const { return m_rows[index]; }
    QString registrationUrl(const QString &name) const;

private:
    const Row *current() const;

    QList<Row> m_rows;
    int m_current = -1;
};
